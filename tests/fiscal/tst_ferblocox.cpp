// The Bloco X maintenance screen and the totalizer mapping screen, used as the support user uses
// them: the list of a period with its states, the buttons each state allows, the reason asked
// before a reprocessing, a resend rebuilt and transmitted by the stock cycle, and the mapping rows.
#include <fiscal/blocox/blocox.h>
#include <fiscal/blocox/ferblocox.h>
#include <fiscal/blocox/fertotalizadorespaf.h>
#include <fiscal/blocox/recepcao.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/dbedit.h>
#include <framework/parametro.h>
#include <platform/relogio.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/recepcaoblocox.h>
#include <tests/support/stubserver.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>

// Runs the two screens against a database copied from the template and an HTTPS stub that plays
// the reception service. Before each test or data row, init builds the data module, a certificate,
// the stub and the configuration; cleanup takes them down. The tests prepare ESTOQUEPAF rows
// through estoque() or a real transmission, open the screen with tela() and then set its filters
// and click its buttons. The screen gets its TBlocoX from driver(), which directs all traffic to
// the stub. Results are read from the screen's dataset, the database, the recorded messages and
// the requests the stub received.
class TstFerBlocoX : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrmDM> m_dm;
    std::unique_ptr<StubServer> m_stub;
    std::unique_ptr<RecepcaoBlocoX> m_recepcao;
    // One dataset serves all tests, which is why init closes it and clears its fields before
    // defining them again.
    TClientDataSet m_prop;
    // Known only after init has generated the certificate and read it back.
    QString m_serieCertificado;
    // Twenty characters; the mapping screen test appends three more and expects exactly these
    // twenty back.
    const QString m_serie = QStringLiteral("BE091010100011234567");

    // Valid between init and cleanup only, since the data module is rebuilt for each test.
    FbDatabase &db() { return m_dm->Conexao(); }
    void sql(const QString &texto, const QVariantList &p = {}) { TestSupport::executaSql(db(), texto, p); }
    QVariant valor(const QString &texto, const QVariantList &p = {}) { return TestSupport::valorSql(db(), texto, p); }
    // A column name cannot be a bound parameter, so it is formatted into the statement while the
    // values are bound. Update or insert matches on the primary key, so a property already in the
    // template is overwritten instead of causing a key error.
    void propriedade(const char *cod, const char *coluna, const QVariant &v)
    {
        sql(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, %1) values (?, ?)").arg(QLatin1String(coluna)),
            {QString::fromLatin1(cod), v});
    }
    // Builds a new driver at each call, on the current test's database, folder and stub. The
    // widget the screen passes is ignored.
    std::unique_ptr<TBlocoX> driver(QWidget *)
    {
        BlocoXServicos s;
        // The same folder in which init creates the certificate.
        s.certificados = CertificateStore(m_dir->filePath(QStringLiteral("certificados")));
        s.caFile = m_stub->certificatePath();
        s.urlProducao = QStringLiteral("https://127.0.0.1:%1").arg(m_stub->port());
        // Both environments lead to the stub, so no configured choice between them can send a
        // request elsewhere.
        s.urlHomologacao = s.urlProducao;
        TInformacaoFilial filial;
        // The same number that init puts in the certificate's subject.
        filial.CNPJFilial = QStringLiteral("11222333000181");
        filial.InscricaoEstadual = QStringLiteral("255123456");
        filial.RazaoSocial = QStringLiteral("LOJA DE ROUPAS LTDA");
        TArquivoAuxiliar auxiliar;
        auxiliar.Aplicativo = QStringLiteral("Vezidazozo");
        auxiliar.RazaoSocialZelto = QStringLiteral("ZELTO SISTEMAS LTDA");
        auxiliar.CNPJZelto = QStringLiteral("99888777000166");
        auxiliar.NumeroSerie = m_serie;
        return std::make_unique<TBlocoX>(db(), m_prop, filial, auxiliar, m_dir->filePath(QStringLiteral("dados")), s);
    }
    // Opens the screen for the printer's serial and a date written month first, 06/15/2023, the
    // same day init stores in PRS_DOBX.
    std::unique_ptr<TFrmFerBlocoX> tela()
    {
        TParametro p;
        p.Parametro = m_serie;
        p.Parametro2 = QStringLiteral("06/15/2023");
        // The screen asks this function for its driver, which is how its buttons end up talking to
        // the stub.
        auto t = std::make_unique<TFrmFerBlocoX>(nullptr, *m_dm, &p, [this](QWidget *w) { return driver(w); });
        t->show();
        t->activateWindow();
        // Focus changes trigger behaviour that the tests check, and widgets receive focus events
        // only in an active window. A window that stays inactive gives a warning here, not a
        // failure.
        if (!QTest::qWaitForWindowActive(t.get()))
            qWarning("a janela não ficou ativa");
        return t;
    }
    // Returns the months in the dataset's order. The walk leaves the cursor at the end, so a test
    // that needs a current row calls vaiPara afterwards.
    static QStringList meses(TFrmFerBlocoX &t)
    {
        QStringList l;
        for (t.CDSCadastro->First(); !t.CDSCadastro->Eof(); t.CDSCadastro->Next())
            l << t.CDSCadastro->FieldByName(QStringLiteral("ETQ_MES"))->AsString().trimmed();
        return l;
    }
    // Stops with the cursor on the month found, which makes it the current row for the buttons;
    // returns false if the walk reaches the end.
    static bool vaiPara(TFrmFerBlocoX &t, const QString &mes)
    {
        for (t.CDSCadastro->First(); !t.CDSCadastro->Eof(); t.CDSCadastro->Next())
            if (t.CDSCadastro->FieldByName(QStringLiteral("ETQ_MES"))->AsString().trimmed() == mes)
                return true;
        return false;
    }
    // The month is written as yyyyMM. An empty receipt is stored as NULL, as for a document that
    // has not been sent.
    void estoque(const QString &mes, const QVariant &status, const QString &recibo = QString())
    {
        sql(QStringLiteral("insert into ESTOQUEPAF (ETQ_MES, ETQ_FILE, ETQ_STS, ETQ_REC) values (?, ?, ?, ?)"),
            {mes, QByteArray("<Estoque/>"), status, recibo.isEmpty() ? QVariant() : QVariant(recibo)});
    }

private slots:
    // Qt Test calls this before each test function and each data row, so the four status rows do
    // not see one another's documents.
    void init()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/ferblx-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        // The factories are static and outlive a test; they go back to their defaults before the
        // data module is created.
        TFrmDM::Factories() = TFrmDMFactories();
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(banco);

        const QString pasta = m_dir->filePath(QStringLiteral("certificados"));
        // The folder has to exist before the certificate is written into it.
        QDir().mkpath(pasta);
        QVERIFY2(TestSupport::makePkcs12(pasta, QStringLiteral("LOJA"),
                                         QStringLiteral("LOJA DE ROUPAS LTDA:11222333000181"),
                                         QStringLiteral("segredo-1"), &erro),
                 qPrintable(erro));
        CertificateInfo info;
        // Reading the certificate back proves that the password opens it and yields the serial
        // number the configuration needs.
        QVERIFY(CertificateStore(pasta).read(QStringLiteral("LOJA"), "segredo-1", &info, &erro));
        m_serieCertificado = info.serie;
        m_stub = std::make_unique<StubServer>(StubServer::Mode::Https);
        // The reception is attached to the stub before it starts listening, but its address can be
        // set only afterwards, when the port is known.
        m_recepcao = std::make_unique<RecepcaoBlocoX>(*m_stub);
        QVERIFY2(m_stub->start(), qPrintable(m_stub->errorString()));
        m_recepcao->setProducao(QStringLiteral("https://127.0.0.1:%1").arg(m_stub->port()));
        m_prop.Close();
        m_prop.ClearFields();
        // The fields must be defined before CreateDataSet, and the single row appended after it.
        for (const char *c : {"PRS_CFBX", "PRS_SCBX", "PRS_CCBX"})
            m_prop.AddField(QString::fromLatin1(c), ftString, 50);
        m_prop.CreateDataSet();
        m_prop.Append();
        // The certificate is chosen by its serial number, and the password beside it must be the
        // one used to create it.
        m_prop.FieldByName(QStringLiteral("PRS_CFBX"))->SetAsString(m_serieCertificado);
        m_prop.FieldByName(QStringLiteral("PRS_SCBX"))->SetAsString(QStringLiteral("segredo-1"));
        m_prop.FieldByName(QStringLiteral("PRS_CCBX"))->SetAsString(QStringLiteral("123456789012345"));
        m_prop.Post();
        propriedade("PRS_BLCX", "PRP_CHA", QStringLiteral("S"));
        propriedade("PRS_AMBX", "PRP_CHA", QStringLiteral("1"));
        // With the obligation starting on 15 June 2023, its first December is 202312; 202212 lies
        // before it.
        propriedade("PRS_DOBX", "PRP_DTA", QDate(2023, 6, 15));
        propriedade("PRS_TOBX", "PRP_INT", 20000);
        // The trim also catches units made only of blanks. The product that the sending tests
        // insert has the unit UN and is not affected by this.
        sql(QStringLiteral("delete from PRODUTO where PRO_UND is null or trim(PRO_UND) = ''"));
    }
    // The stub goes before the reception that answers for it, and the directory goes last because
    // the database file is in it.
    void cleanup()
    {
        m_stub.reset();
        m_recepcao.reset();
        m_dm.reset();
        m_dir.reset();
    }

    // Opening lists the Decembers from the obligation on inside the current month's period plus
    // every December waiting or in error; a month's document is listed inside the period and status
    // chosen only.
    void listagem()
    {
        const QDate hoje = QDate::currentDate();
        // Qt clamps the day when the shorter month lacks it: 31 May minus one month is 30 April,
        // so the result is still the previous month.
        const QString mesPassado = hoje.addMonths(-1).toString(QStringLiteral("yyyyMM"));
        estoque(QStringLiteral("202212"), 0); // before the obligation, but waiting
        estoque(QStringLiteral("202312"), 2, QStringLiteral("R2023")); // in error
        estoque(QStringLiteral("202412"), 1, QStringLiteral("R2024")); // accepted, out of the period
        estoque(mesPassado, 1, QStringLiteral("RMES"));                // accepted, moved this month
        estoque(QStringLiteral("202403"), 0);                          // a month waiting, out of the period
        // Created before the screen, so that messages raised while it opens are recorded too.
        MessageRecorder rec;
        auto t = tela();
        // Last month's document counts as moved on the first day of this month, so the default
        // period includes it. 202412 and 202403 moved in other months, and neither is a December
        // waiting or in error.
        QCOMPARE(meses(*t), (QStringList{"202212", "202312", mesPassado}));
        QCOMPARE(t->CbbStatus->currentText(), QStringLiteral("Todos"));
        QCOMPARE(t->EdtInicio->date(), QDate(hoje.year(), hoje.month(), 1));

        // Status "Erro": the month accepted goes, the Decembers waiting or in error stay.
        t->CbbStatus->setFocus();
        QVERIFY(meses(*t).isEmpty()); // a selection started: empty until F12
        t->CbbStatus->setCurrentText(QStringLiteral("Erro"));
        t->BtnConsulta->click();
        QCOMPARE(meses(*t), (QStringList{"202212", "202312"}));

        // A period over March 2024 (moved 01/04/2024) lists the waiting month.
        t->CbbStatus->setCurrentText(QStringLiteral("Aguardando"));
        t->EdtInicio->setDate(QDate(2024, 4, 1));
        t->EdtFim->setDate(QDate(2024, 4, 30));
        t->BtnConsulta->click();
        // The two Decembers moved outside April 2024 but are listed because they are still open;
        // 202412, already accepted, is not.
        QCOMPARE(meses(*t), (QStringList{"202212", "202312", "202403"}));
        QVERIFY(rec.texts(MessageKind::Error).isEmpty());
    }

    void botoesPorStatus_data()
    {
        // The value stored in ETQ_STS: 0 waiting, 1 accepted, 2 in error, 3 cancelled.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reenvia");
        QTest::addColumn<bool>("reprocessa");
        QTest::newRow("aguardando") << 0 << false << false;
        QTest::newRow("sucesso") << 1 << false << false;
        QTest::newRow("erro") << 2 << true << true;
        // A cancelled document may be built and sent again, but there is nothing left at the
        // service to reprocess.
        QTest::newRow("cancelado") << 3 << true << false;
    }
    void botoesPorStatus()
    {
        QFETCH(int, status);
        QFETCH(bool, reenvia);
        QFETCH(bool, reprocessa);
        // All four rows have the same month and receipt, so a difference between the buttons can
        // only come from the status.
        estoque(QStringLiteral("202312"), status, QStringLiteral("R1"));
        MessageRecorder rec;
        auto t = tela();
        // The period of the December document (moved on 01/01/2024).
        t->EdtInicio->setDate(QDate(2024, 1, 1));
        t->EdtFim->setDate(QDate(2024, 1, 31));
        t->BtnConsulta->click();
        // The button states follow the current row, so the cursor must be on the document before
        // they are read.
        QVERIFY(vaiPara(*t, QStringLiteral("202312")));
        QCOMPARE(t->BtnReenvia->isEnabled(), reenvia);
        QCOMPARE(t->BtnReprocessa->isEnabled(), reprocessa);
        QVERIFY(t->BtnConsultaProcessamento->isEnabled());
        // While a selection is being made nothing is allowed.
        t->EdtInicio->setFocus();
        QVERIFY(!t->BtnConsultaProcessamento->isEnabled());
        QVERIFY(rec.texts(MessageKind::Error).isEmpty());
    }

    // "Reprocessa" asks the reason: a blank one sends nothing; a reason goes with the receipt.
    void reprocessa()
    {
        // A day outside January: the month before it is no December, so the start-up cycle sends
        // the obligation's December alone.
        RelogioFixo relogio(QDateTime(QDate(2026, 12, 19), QTime(10, 0)));
        // A December sent and refused by the service.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_QTD) values (901, 'CAM01', "
                           "'CAMISA', 'UN', 3)"));
        // Sends through the driver without a screen, so that the row gets a receipt the service
        // really issued and can recognise later.
        QVERIFY(driver(nullptr)->VerificaEstoque(false));
        const QString recibo = valor(QStringLiteral("select ETQ_REC from ESTOQUEPAF where ETQ_MES = '202312'")).toString();
        QVERIFY(!recibo.isEmpty());
        // The refusal is set on the service's side and, in the next statement, in the local row,
        // so both agree before the screen opens and reads the status.
        m_recepcao->processa(recibo, 2);
        sql(QStringLiteral("update ESTOQUEPAF set ETQ_STS = 2 where ETQ_MES = '202312'"));
        MessageRecorder rec;
        auto t = tela();
        QVERIFY(vaiPara(*t, QStringLiteral("202312")));
        QVERIFY(t->BtnReprocessa->isEnabled());
        // Counted after the screen has opened, so requests made by the opening are not taken for
        // the button's.
        const int pedidos = int(m_stub->requests().size());

        // The answer must be queued before the click, because the click itself asks the question.
        // Three spaces must be treated like no reason at all.
        rec.queueInput(QStringLiteral("   "));
        t->BtnReprocessa->click();
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Obrigatório informar o motivo do reprocessamento!")});
        QCOMPARE(int(m_stub->requests().size()), pedidos);

        rec.clear();
        rec.queueInput(QStringLiteral("Estoque corrigido"));
        t->BtnReprocessa->click();
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        const QList<RecepcaoBlocoX::Arquivo> arquivos = m_recepcao->arquivos();
        // Still a single document: reprocessing works on the one already received and does not
        // send a second.
        QCOMPARE(arquivos.size(), 1);
        QVERIFY2(arquivos.first().eventos.contains(QStringLiteral("Reprocessado")),
                 qPrintable(arquivos.first().eventos.join(QLatin1Char(','))));
        // Looks through all requests, since others may come before or after. One single request
        // must name the operation and carry both the reason and the original receipt.
        bool comMotivo = false;
        for (const StubServer::Request &r : m_stub->requests())
            comMotivo |= (r.path + r.query).contains("ReprocessarArquivo")
                         && QString::fromUtf8(r.body).contains(QLatin1String("Estoque corrigido"))
                         && QString::fromUtf8(r.body).contains(recibo);
        QVERIFY(comMotivo);
    }

    // "Reenvia" on a stock row drops it, and the stock cycle builds and transmits it again.
    void reenvia()
    {
        // Gives the rebuilt stock document a product with a unit and a quantity.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_QTD) values (901, 'CAM01', "
                           "'CAMISA', 'UN', 3)"));
        estoque(QStringLiteral("202312"), 2, QStringLiteral("ANTIGO"));
        // If the test runs in January, last month is a December that the cycle would send as well.
        // A row already accepted keeps the count of transmitted documents at one.
        estoque(QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyyyMM")), 1, QStringLiteral("RMES"));
        MessageRecorder rec;
        auto t = tela();
        QVERIFY(vaiPara(*t, QStringLiteral("202312")));
        QVERIFY(t->BtnReenvia->isEnabled());
        t->BtnReenvia->click();
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        const QList<RecepcaoBlocoX::Arquivo> arquivos = m_recepcao->arquivos();
        QCOMPARE(arquivos.size(), 1);
        // The month 202312 is sent with its last day as the reference date.
        QCOMPARE(arquivos.first().dataReferencia, QDate(2023, 12, 31));
        // The old receipt, ANTIGO, must have been replaced by the one the service gave to the new
        // transmission.
        QCOMPARE(valor(QStringLiteral("select ETQ_REC from ESTOQUEPAF where ETQ_MES = '202312'")).toString(),
                 arquivos.first().recibo);
        // After the row was dropped and built again, the screen must be back on the same month.
        QCOMPARE(t->CDSCadastro->FieldByName(QStringLiteral("ETQ_MES"))->AsString().trimmed(), QStringLiteral("202312"));
    }

    // The mapping screen: its statement and titles, a new row on the printer's serial, a second
    // row of the same totalizer refused by the key.
    void totalizadores()
    {
        MessageRecorder rec;
        QCOMPARE(TFrmFerTotalizadoresPAF::SqlLista(), QStringLiteral("select CTP_NFE, CTP_R03, CTP_CTP from TOTALIZADORPAF"));
        TParametro p;
        // The function plays the printer and returns 23 characters; the new row must keep only the
        // first 20.
        TFrmFerTotalizadoresPAF t(nullptr, *m_dm, &p, [this] { return m_serie + QStringLiteral("XYZ"); });
        t.show();
        QCOMPARE(t.CDSCadastro->FieldByName(QStringLiteral("CTP_R03"))->DisplayLabel(), QStringLiteral("Totalizador impressora"));
        QCOMPARE(t.CDSCadastro->FieldByName(QStringLiteral("CTP_CTP"))->DisplayLabel(), QStringLiteral("Totalizador bloco X"));
        // Both rounds type the same values. The first is saved, the second must break the key, so
        // one row and one message remain.
        for (int vez = 0; vez < 2; ++vez) {
            t.BtnInclui->click();
            // The serial must be filled in by the insert itself, before anything is typed.
            QCOMPARE(t.CDSCadastro->FieldByName(QStringLiteral("CTP_NFE"))->AsString(), m_serie);
            // Real key events, so the text passes through the data-bound edits just as a user's
            // typing does.
            QTest::keyClicks(t.DBETotalizadorImpressora, QStringLiteral("01T1800"));
            QTest::keyClicks(t.DBETotalizadorBlocoX, QStringLiteral("T18,00"));
            t.BtnGrava->click();
        }
        QCOMPARE(valor(QStringLiteral("select count(*) from TOTALIZADORPAF")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select CTP_CTP from TOTALIZADORPAF")).toString(), QStringLiteral("T18,00"));
        // The first save is silent; the only message comes from the second and names the violated
        // key.
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY2(rec.texts().first().contains(QStringLiteral("PK_CTP_NFE")), qPrintable(rec.texts().first()));
    }

    // The reception interface as the program registers it.
    void interfaceRecepcao()
    {
        Recepcao::RegistraRecepcaoSoap();
        // Registered twice on purpose: the list below must still hold four operations, not eight.
        Recepcao::RegistraRecepcaoSoap();
        const InterfaceSoap *i = Recepcao::InterfaceRegistrada(QStringLiteral("RecepcaoSoap"));
        QVERIFY(i);
        QCOMPARE(i->codificacao, QStringLiteral("utf-8"));
        QVERIFY(i->estiloDocumento);
        QStringList retornos;
        for (const OperacaoSoap &o : i->operacoes)
            retornos << o.nome + QLatin1Char('=') + o.elementoRetorno;
        // The comparison also fixes the order of the operations, not just their names.
        QCOMPARE(retornos, (QStringList{"Consultar=ConsultarResult", "Enviar=EnviarResult", "Validar=ValidarResult",
                                        "ConsultarSituacaoPafEcf=ConsultarSituacaoPafEcfResult"}));
        // The default action is the namespace followed directly by the operation's name, so any
        // separator has to be part of the namespace.
        QCOMPARE(i->acaoPadrao(QStringLiteral("Enviar")), i->espacoNomes + QStringLiteral("Enviar"));
        QCOMPARE(i->operacao(QStringLiteral("Validar"))->parametros.size(), 3);
    }
};

// The screens are widgets, so this test needs the main with a graphical application, unlike one
// that only sends mail.
PDV_TEST_MAIN(TstFerBlocoX)
#include "tst_ferblocox.moc"
