// "Instancias WhatsApp" offscreen on a copy of the upgraded database with the stand-in hub: the
// chooser of the NFC-e console (the branch's register, the hub's connected phones of the shop's own
// contract) and the send log of a movement with the refresh of a pending send.
#include <cloud/ferwhatsappinstancias.h>

#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <tests/support/hubwhatsapp.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

#include <memory>

#include <tests/support/testmain.h>

namespace {
const QString kFerContrato = QStringLiteral("00001234");
const QString kFerLoja = QStringLiteral("00001234-ERP-001-Loja Centro");
const QString kFerCaixa = QStringLiteral("00001234-ERP-001-Caixa");
} // namespace

class TstFerWhatsAppInstancias : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so it is destroyed first: the database file lives inside that folder
    // and has to be detached before the folder is removed.
    std::unique_ptr<FbDatabase> m_db;

    // Runs one statement in its own transaction and commits it, so the form's later reads find the
    // row. The values fill the question marks in order, counted from 0.
    void sql(const QString &texto, const QVariantList &valores = {})
    {
        FbTransaction t(*m_db);
        FbStatement s(t, texto);
        for (int i = 0; i < valores.size(); ++i)
            s.setParam(i, valores.at(i));
        s.execute();
        t.commit();
    }
    // Each test calls this after hub.inicia(). Branch 1 is the one initTestCase registers, and the
    // log goes into the temporary folder.
    std::unique_ptr<TFrmFerWhatsAppInstancias> form(const HubWhatsAppLoja &hub)
    {
        return std::make_unique<TFrmFerWhatsAppInstancias>(std::make_unique<TFrmFerWhatsAppInstanciasRules>(
            *m_db, kFerContrato, 1, TControllerApiWhatsApp(hub.api(), m_dir->filePath(QStringLiteral("log")))));
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/ferwhatsapp-XXXXXX"));
        QVERIFY(m_dir->isValid());
        const QString path = m_dir->filePath(QStringLiteral("ferwhatsapp.fdb"));
        QString erro;
        // The tests write to this copy, so the template stays as it was for other tests.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        // FIL_APE is the text the form shows as the branch, checked in escolha through EdtFilial.
        sql(QStringLiteral("insert into FILIAL (FIL_COD, FIL_APE) values (1, 'CENTRO')"));
        // Movement 500 is the one whose log is opened; 501 exists to carry a send that must stay
        // out of that log.
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD) values (500)"));
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD) values (501)"));
        for (const QString &n : {kFerLoja, kFerCaixa})
            sql(QStringLiteral("insert into WHATSAPP (WAP_FIL, WAP_COD, WAP_STS) values (1, ?, 'A')"), {n});
        // Status 'I' where the two above have 'A'. escolha asks for this instance by name and
        // expects it to be left out.
        sql(QStringLiteral(
            "insert into WHATSAPP (WAP_FIL, WAP_COD, WAP_STS) values (1, '00001234-ERP-001-Antiga', 'I')"));
    }
    void cleanupTestCase()
    {
        // The connection goes before the folder that holds its file.
        m_db.reset();
        m_dir.reset();
    }

    // The chooser lists the active instances asked for, each with its branch and nickname; the
    // phone and profile come only from an instance the hub has open under the shop's own contract.
    void escolha()
    {
        HubWhatsAppLoja hub;
        hub.instancia(kFerContrato, kFerLoja, QStringLiteral("open"), QStringLiteral("5511988887777"),
                      QStringLiteral("Loja Centro"));
        // The hub does hold a phone and a profile here, so the blank fields checked below come
        // from the \"connecting\" status and not from missing data.
        hub.instancia(kFerContrato, kFerCaixa, QStringLiteral("connecting"), QStringLiteral("5511977776666"),
                      QStringLiteral("Caixa"));
        // The same name part under another contract, listed to this one by mistake: never matched.
        hub.instancia(kFerContrato, QStringLiteral("99998888-ERP-001-Caixa"), QStringLiteral("open"),
                      QStringLiteral("5511900001111"), QStringLiteral("Alheia"));
        QVERIFY(hub.inicia());
        auto f = form(hub);
        // Four names are asked for and two remain: the third is inactive in WHATSAPP and the
        // fourth has no row there at all. The list has to be set before FormShow, which fills the
        // combo from it.
        f->Instancias = {kFerCaixa, kFerLoja, QStringLiteral("00001234-ERP-001-Antiga"),
                         QStringLiteral("99998888-ERP-001-Caixa")};
        f->FormShow();
        QStringList nomes;
        for (int i = 0; i < f->CbxInstancias->count(); ++i)
            nomes << f->CbxInstancias->itemText(i);
        QCOMPARE(nomes, QStringList({kFerCaixa, kFerLoja}));
        QCOMPARE(f->PgcPaginas->currentIndex(), 0);
        // The form is never shown, so isVisible() would be false for any button. isHidden() tells
        // whether the button itself was hidden, as the send log does with it.
        QVERIFY(!f->BtnConfirmar->isHidden());
        // Local, not connected at the hub: listed with no phone or name.
        QCOMPARE(f->EdtFilial->text(), QStringLiteral("CENTRO"));
        // The nickname is the last part of the instance name: 00001234-ERP-001-Caixa gives Caixa.
        QCOMPARE(f->EdtDescricao->text(), QStringLiteral("Caixa"));
        QCOMPARE(f->EdtNumero->text(), QString());
        QCOMPARE(f->EdtNome->text(), QString());
        // Index 1 is kFerLoja. Changing the selection must refill the fields, this time with the
        // hub's phone and profile.
        f->CbxInstancias->setCurrentIndex(1);
        QCOMPARE(f->EdtDescricao->text(), QStringLiteral("Loja Centro"));
        QCOMPARE(f->EdtNumero->text(), QStringLiteral("5511988887777"));
        QCOMPARE(f->EdtNome->text(), QStringLiteral("Loja Centro"));
        f->BtnConfirmar->click();
        // The dialog runs no event loop here; the click is handled at once, so the result and
        // Instancia can be read straight after it.
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(f->Instancia, kFerLoja);
    }

    // Through the message service on the installation's hub, as the console runs it: confirm gives
    // the instance, cancel none.
    void escolhaPeloServico()
    {
        HubWhatsAppLoja hub;
        hub.instancia(kFerContrato, kFerLoja, QStringLiteral("open"));
        QVERIFY(hub.inicia());
        qputenv("PDV_HUB_TOKEN", kToken);
        qputenv("PDV_HUB_CA_FILE", hub.stub.certificatePath().toUtf8());
        for (const char *v : {"PDV_HUB_URL_DESENVOLVIMENTO", "PDV_HUB_URL_HOMOLOGACAO", "PDV_HUB_URL_PRODUCAO"})
            qputenv(v, hub.base().toUtf8());
        MessageRecorder mensagens;
        // The handler stands in for the user. A dialog of another class is rejected, so the
        // comparison below fails instead of a null pointer being used.
        mensagens.queueForm([](QDialog *d) {
            auto *f = qobject_cast<TFrmFerWhatsAppInstancias *>(d);
            if (!f)
                return int(QDialog::Rejected);
            // Nothing is selected first: the single instance is already the current one when the
            // form opens, and confirming returns it.
            f->BtnConfirmar->click();
            return f->result();
        });
        QCOMPARE(EscolheInstanciaWhatsApp(*m_db, *TSistema::GetInstance(), kFerContrato, 1, {kFerLoja},
                                          m_dir->filePath(QStringLiteral("log"))),
                 kFerLoja);
        // Cancelling must give an empty name even though an instance was on offer, which is how
        // the caller tells that nothing was chosen.
        mensagens.queueForm([](QDialog *d) {
            d->findChild<QPushButton *>(QStringLiteral("BtnCancelar"))->click();
            return d->result();
        });
        QCOMPARE(EscolheInstanciaWhatsApp(*m_db, *TSistema::GetInstance(), kFerContrato, 1, {kFerLoja},
                                          m_dir->filePath(QStringLiteral("log"))),
                 QString());
        QCOMPARE(mensagens.shown().first().title, QStringLiteral("FrmFerWhatsAppInstancias"));
        // A hub that turns the station down: its message, and the register's instance still offered.
        qputenv("PDV_HUB_TOKEN", "outro");
        // Drops what the first two calls recorded, so the connection message looked for below can
        // only come from this one.
        mensagens.clear();
        mensagens.queueForm([](QDialog *d) {
            auto *f = qobject_cast<TFrmFerWhatsAppInstancias *>(d);
            f->BtnConfirmar->click();
            return f->result();
        });
        // The name comes from the WHATSAPP table, so the refused token costs the phone and profile
        // but not the choice.
        QCOMPARE(EscolheInstanciaWhatsApp(*m_db, *TSistema::GetInstance(), kFerContrato, 1, {kFerLoja},
                                          m_dir->filePath(QStringLiteral("log"))),
                 kFerLoja);
        QVERIFY(mensagens.texts(MessageKind::Information).contains(kErroConexao));
        // The environment belongs to the whole process, so these values would otherwise reach the
        // tests that run later.
        for (const char *v : {"PDV_HUB_TOKEN", "PDV_HUB_CA_FILE", "PDV_HUB_URL_DESENVOLVIMENTO",
                              "PDV_HUB_URL_HOMOLOGACAO", "PDV_HUB_URL_PRODUCAO"})
            qunsetenv(v);
    }

    // The send log of a movement per instance: status and type as shown, colours, the refresh of a
    // pending send only; a task the hub still has pending changes nothing.
    void registroDeEnvios_data()
    {
        QTest::addColumn<QString>("tarefa"); // the hub's task status
        QTest::addColumn<QString>("status"); // shown after the refresh
        QTest::addColumn<QString>("gravado"); // WAU_STS after it
        // Whether the refresh announces \"Atualizado com sucesso!\".
        QTest::addColumn<bool>("mensagem");
        QTest::newRow("enviada") << "S"
                                 << "Sucesso"
                                 << "S" << true;
        // The message speaks of the refresh, not of the send: a task that ended in error still
        // updates the row from P to E and is announced as a successful update.
        QTest::newRow("falhou") << "E"
                                << "Erro"
                                << "E" << true;
        QTest::newRow("ainda pendente") << "P"
                                        << "Pendente"
                                        << "P" << false;
    }
    void registroDeEnvios()
    {
        QFETCH(QString, tarefa);
        QFETCH(QString, status);
        QFETCH(QString, gravado);
        QFETCH(bool, mensagem);
        // The test runs once per data row and inserts the same four codes each time, so the sends
        // of the previous run have to go first.
        sql(QStringLiteral("delete from WHATSAPPAUTENTICACAO"));
        // Six values are bound, in this order: code, movement, type, instance, status and the
        // hub's task id. The branch, date, phone and nickname are fixed.
        const QString envio =
            QStringLiteral("insert into WHATSAPPAUTENTICACAO (WAU_COD, WAU_FIL, WAU_MOV, WAU_WDT, "
                           "WAU_WAP, WAU_STS, WAU_MID, WAU_DTE, WAU_FON, WAU_APE) values (?, 1, ?, ?, "
                           "?, ?, ?, '2026-12-17 10:30:00', '5511988887777', 'Loja Centro')");
        sql(envio, {1, 500, 2, kFerLoja, QStringLiteral("S"), QStringLiteral("t-1")});
        sql(envio, {2, 500, 2, kFerLoja, QStringLiteral("P"), QStringLiteral("t-2")});
        // A send of the same movement through the other instance. Its X is shown as \"Falha\",
        // unlike the E of a refreshed task, which is shown as \"Erro\".
        sql(envio, {3, 500, 1, kFerCaixa, QStringLiteral("X"), QStringLiteral("t-3")});
        // Same instance and also pending, but of movement 501: if the log did not filter by
        // movement, the grid would have three rows instead of two.
        sql(envio, {4, 501, 5, kFerLoja, QStringLiteral("P"), QStringLiteral("t-4")});
        HubWhatsAppLoja hub;
        hub.statusTarefa(QStringLiteral("t-2"), tarefa);
        QVERIFY(hub.inicia());
        auto f = form(hub);
        // Setting the movement before FormShow turns the form from chooser into send log, with no
        // confirm button and \"Fechar\" on the other one.
        f->mMovimento = 500;
        f->FormShow();
        QCOMPARE(f->PgcPaginas->currentWidget(), f->DBCGAutenticacao);
        QVERIFY(f->BtnConfirmar->isHidden());
        QCOMPARE(f->BtnCancelar->text(), QStringLiteral("Fechar"));
        QStringList nomes;
        for (int i = 0; i < f->CbxInstancias->count(); ++i)
            nomes << f->CbxInstancias->itemText(i);
        // Sorted because the combo's order is not under test here. kFerLoja has two sends in this
        // movement and must still appear once.
        nomes.sort();
        QCOMPARE(nomes, QStringList({kFerCaixa, kFerLoja}));
        f->CbxInstancias->setCurrentText(kFerLoja);
        QTableWidget *g = f->DBCGAutenticacao;
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->item(0, 0)->text(), QStringLiteral("Sucesso"));
        QCOMPARE(g->item(0, 0)->foreground().color(), QColor(Qt::darkGreen));
        QCOMPARE(g->item(0, 4)->text(), QStringLiteral("NOTA FISCAL"));
        // Column 5 holds the refresh button, present on pending rows only; this row is already
        // finished.
        QVERIFY(!g->cellWidget(0, 5));
        QCOMPARE(g->item(1, 0)->text(), QStringLiteral("Pendente"));
        QCOMPARE(g->item(1, 0)->foreground().color(), QColor(Qt::blue));
        QVERIFY(g->cellWidget(1, 5));

        MessageRecorder mensagens;
        qobject_cast<QToolButton *>(g->cellWidget(1, 5))->click();
        // The item is fetched again after the click, since the refresh may have replaced it. The
        // new text must be there as soon as click() returns.
        QCOMPARE(g->item(1, 0)->text(), status);
        QCOMPARE(mensagens.texts(MessageKind::Information).contains(QStringLiteral("Atualizado com sucesso!")),
                 mensagem);
        // Reads the table in a separate transaction, which sees the new status only if the refresh
        // committed it; the grid alone would not prove that.
        FbTransaction t(*m_db, true, true);
        FbStatement s(t, QStringLiteral("select WAU_STS from WHATSAPPAUTENTICACAO where WAU_COD = 2"));
        s.execute();
        QVERIFY(s.next());
        QCOMPARE(s.value(0).toString().trimmed(), gravado);
        s.close();
        t.commit();
        // One request in all, from the click: opening the log asks the hub nothing, and a task
        // still pending is not asked for again.
        QCOMPARE(int(hub.pedidos("/marketing/tarefas-sns/tarefa").size()), 1);

        // Another instance of the movement: a failed send in red, of a sale, without refresh.
        f->CbxInstancias->setCurrentText(kFerCaixa);
        QCOMPARE(g->rowCount(), 1);
        QCOMPARE(g->item(0, 0)->text(), QStringLiteral("Falha"));
        QCOMPARE(g->item(0, 0)->foreground().color(), QColor(Qt::red));
        QCOMPARE(g->item(0, 4)->text(), QStringLiteral("VENDA"));
        QVERIFY(!g->cellWidget(0, 5));
    }

    // A movement without sends: nothing to choose and nothing listed.
    void movimentoSemEnvios()
    {
        HubWhatsAppLoja hub;
        QVERIFY(hub.inicia());
        auto f = form(hub);
        // The sends of 500 and 501 are still in the table from the previous test, so the empty
        // grid shows that the filter holds even with no instance to select.
        f->mMovimento = 777;
        f->FormShow();
        QCOMPARE(f->CbxInstancias->count(), 0);
        QCOMPARE(f->DBCGAutenticacao->rowCount(), 0);
    }
};

PDV_TEST_MAIN(TstFerWhatsAppInstancias)
#include "tst_ferwhatsappinstancias.moc"
