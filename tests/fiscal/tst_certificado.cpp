// The series' certificate check: expiry warnings, the file certificates of the store (a real
// PKCS#12 folder through the NFC-e component, and the chooser writing the series row), the chip
// card, the component INI files and the e-mail settings check.
#include <fiscal/notas/certificado.h>

#include <core/fbdatabase.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <kit/nfce/zovnfce.h>
#include <platform/certificados/certificatestore.h>
#include <tests/support/sqlteste.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>
#include <widgets/selcertificadodigital.h>

#include <QtTest/QTest>
#include <QtWidgets/QListWidget>

#include <tests/support/testmain.h>

class TstCertificado : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so it is destroyed first, before the folder that holds its database
    // file.
    std::unique_ptr<FbDatabase> m_db;

    void sql(const QString &texto) { TestSupport::executaSql(*m_db, texto); }
    QVariant valor(const QString &texto) { return TestSupport::valorSql(*m_db, texto); }
    QString dados() const { return TSistema::GetInstance()->GetPathDataSistema(); }
    void escreveIni(const QByteArray &texto)
    {
        // Truncating drops whatever an earlier test or data row left, so the file holds the given
        // text and nothing else. An empty text still leaves an existing, empty file.
        QFile f(dados() + QStringLiteral("nfeConfig.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/certificado-XXXXXX"));
        // Both roots are set before anything here calls dados(), so the INI files the tests write
        // and remove lie under the temporary folder.
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        const QString path = m_dir->filePath(QStringLiteral("certificado.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        // Code 2 is the series the VerificaCertificado calls below pass. '1' and 'ANTIGO' are
        // starting values that differ from what the chooser writes, so a write and a missing write
        // can be told apart.
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_TPC, DOF_CER) values (2, '65', '1', '1', 'ANTIGO')"));
        // The user and mail-server look-up of the e-mail check (tables of the schema).
        sql(QStringLiteral("insert into USUARIO (USU_COL, USU_SVE) values (1, null)"));
        sql(QStringLiteral("insert into SERVIDOREMAIL (SVE_EMA) values ('smtp.loja.com.br')"));
        // User 1 has no mail server and user 2 names the one just inserted. With the same
        // incomplete INI, that difference alone makes email() expect false for the first and true
        // for the second.
        sql(QStringLiteral("insert into USUARIO (USU_COL, USU_SVE) values (2, 'smtp.loja.com.br')"));
    }

    void validade_data()
    {
        QTest::addColumn<int>("dias");   // from today; 9999 for no date
        QTest::addColumn<QString>("aviso");
        // validade() repeats this date and the expected texts are worked out from it: ten days
        // after 10/05/2024 gives 20/05/2024. Change them together.
        const QDate hoje(2024, 5, 10);
        QTest::newRow("venceu ontem") << -1 << "O Certificado Utilizado Expirou!\rFavor Renovar o Certificado!";
        QTest::newRow("vale até hoje") << 0 << "O Certificado Utilizado terá validade até 10/05/2024!\rFavor Renovar o Certificado!";
        QTest::newRow("dez dias") << 10 << "O Certificado Utilizado terá validade até 20/05/2024!\rFavor Renovar o Certificado!";
        // Ten days is the last distance that warns and eleven the first that stays silent, so
        // these two rows pin the limit.
        QTest::newRow("onze dias") << 11 << "";
        QTest::newRow("sem data") << 9999 << "";
    }
    void validade()
    {
        QFETCH(int, dias);
        QFETCH(QString, aviso);
        const QDate hoje(2024, 5, 10);
        MessageRecorder mensagens;
        // The current day is passed in, which keeps the result independent of the clock. The
        // marker 9999 becomes a null date, for which no warning is expected.
        TCertificado(dados()).VerificaValidadeCertificado(dias == 9999 ? QDate() : hoje.addDays(dias), hoje);
        QCOMPARE(mensagens.texts(MessageKind::Warning), aviso.isEmpty() ? QStringList() : QStringList{aviso});
    }

    // The NFC-e component over a real certificate folder.
    void pastaDeCertificados()
    {
        const QString pasta = m_dir->filePath(QStringLiteral("certificados"));
        QVERIFY(QDir().mkpath(pasta));
        // Braces are needed: with parentheses the line would declare a function taking a
        // CertificateStore named pasta.
        nfce::TzovNFCe componente{CertificateStore(pasta)};
        componente.SetDiretorioLogErro(m_dir->filePath(QStringLiteral("logerro")));
        TCertificado certificado(dados());
        {
            MessageRecorder mensagens;
            // The folder exists but is empty, so the check ends with the "none installed" message
            // and never reaches the question about configuring. The null date keeps expiry
            // warnings out of the list.
            QVERIFY(!certificado.VerificaCertificado(componente, *m_db, 1, 2, QDate(), 0));
            QCOMPARE(mensagens.texts(), QStringList{QStringLiteral("Nenhum Certificado Instalado, Favor Verificar!")});
        }
        QString erro;
        QVERIFY2(TestSupport::makePkcs12(pasta, QStringLiteral("LOJA DA PRACA"), QStringLiteral("LOJA DA PRACA"),
                                         QStringLiteral("1234"), &erro),
                 qPrintable(erro));
        // The component was built while the folder was empty, so finding the new certificate shows
        // that the listing follows the folder's present content.
        QVERIFY(componente.ListarCertificados().contains(QStringLiteral("LOJA DA PRACA")));
        MessageRecorder mensagens;
        // Answering No declines the chooser; the check then has to report the missing
        // configuration and return false, giving the question and the refusal in that order.
        mensagens.queueReply(MessageReply::No);
        QVERIFY(!certificado.VerificaCertificado(componente, *m_db, 1, 2, QDate(), 0));
        QCOMPARE(mensagens.texts(), (QStringList{QStringLiteral("Nenhum Certificado Configurado, Deseja Configurar!"),
                                                 QStringLiteral("Nenhum Certificado Configurado, Favor Verificar!")}));
    }

    void escolhaNoSeletor_data()
    {
        QTest::addColumn<int>("resultado");
        QTest::addColumn<bool>("resposta");
        QTest::addColumn<QVariant>("gravado");
        QTest::addColumn<QStringList>("restantes");
        QTest::newRow("F8-Grava") << int(QDialog::Accepted) << true << QVariant(QStringLiteral("B")) << QStringList{"A", "B"};
        // Deleting removes B from the component, clears DOF_CER to null and still answers false,
        // because no certificate has been chosen.
        QTest::newRow("F4-Exclui") << TFrmSelCertificadoDigital::mrIgnore << false << QVariant() << QStringList{"A"};
        QTest::newRow("Fecha") << int(QDialog::Rejected) << false << QVariant(QStringLiteral("ANTIGO")) << QStringList{"A", "B"};
    }
    void escolhaNoSeletor()
    {
        QFETCH(int, resultado);
        QFETCH(bool, resposta);
        QFETCH(QVariant, gravado);
        QFETCH(QStringList, restantes);
        // The row is shared by the three data rows and the first two change it, so it is put back
        // before each run; otherwise "Fecha" would not find 'ANTIGO'.
        sql(QStringLiteral("update DOCUMENTOFISCAL set DOF_TPC = '1', DOF_CER = 'ANTIGO' where DOF_COD = 2"));
        RecordingNfeComponent componente;
        componente.certificados = {QStringLiteral("A"), QStringLiteral("B")};
        MessageRecorder mensagens;
        mensagens.queueReply(MessageReply::Yes);
        QStringList oferecidos;
        // Called with the chooser in place of an operator; the returned number stands as the
        // dialog's result. The references it captures stay valid because the form is shown during
        // the call below.
        mensagens.queueForm([&](QDialog *form) {
            auto *escolha = qobject_cast<TFrmSelCertificadoDigital *>(form);
            // Should another form appear, the cast gives null, the loop is skipped and oferecidos
            // stays empty, so the comparison below fails instead of a null pointer being followed.
            for (int i = 0; escolha && i < escolha->lbList->count(); ++i)
                oferecidos << escolha->lbList->item(i)->text();
            if (escolha)
                escolha->lbList->setCurrentRow(1);
            return resultado;
        });
        QCOMPARE(TCertificado(dados()).VerificaCertificado(componente, *m_db, 1, 2, QDate(), 0), resposta);
        QCOMPARE(oferecidos, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(componente.NomeCertificado(), resposta ? QStringLiteral("B") : QString());
        QCOMPARE(componente.certificados, restantes);
        const QVariant cer = valor(QStringLiteral("select DOF_CER from DOCUMENTOFISCAL where DOF_COD = 2"));
        // A null column is turned into an invalid variant to match the F4 row; other values are
        // compared as text.
        QCOMPARE(cer.isNull() ? QVariant() : QVariant(cer.toString()), gravado);
        // Both choosing and deleting set DOF_TPC to '0'. Closing the chooser must leave the row
        // untouched, hence '1'.
        QCOMPARE(valor(QStringLiteral("select DOF_TPC from DOCUMENTOFISCAL where DOF_COD = 2")).toString(),
                 resultado == int(QDialog::Rejected) ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(mensagens.texts(MessageKind::Error),
                 resposta ? QStringList() : QStringList{QStringLiteral("Nenhum Certificado Configurado, Favor Verificar!")});
    }

    void certificadoJaConfigurado()
    {
        RecordingNfeComponent componente;
        componente.certificados = {QStringLiteral("A")};
        componente.SetNomeCertificado(QStringLiteral("A"));
        MessageRecorder mensagens;
        // Thirty days lies outside the ten-day warning range, and the configured name is among the
        // listed certificates, so the check passes without a question or a warning.
        QVERIFY(TCertificado(dados()).VerificaCertificado(componente, *m_db, 1, 2, QDate::currentDate().addDays(30), 0));
        QVERIFY(mensagens.shown().isEmpty());
    }

    // A chip-card series answers from the component's certificate kind, and still warns of expiry.
    void cartaoInteligente_data()
    {
        QTest::addColumn<bool>("disponivel");
        QTest::newRow("cartão no leitor") << true;
        QTest::newRow("sem cartão") << false;
    }
    void cartaoInteligente()
    {
        QFETCH(bool, disponivel);
        RecordingNfeComponent componente;
        // Set before the kind is chosen, because choosing the chip card is the step that can throw
        // when no card is available.
        componente.a3Disponivel = disponivel;
        try {
            componente.SetTipoCertificado(TipoCertificado::CartaoInteligente);
        } catch (const NfeComponentError &) {
            QVERIFY(!disponivel);
        }
        MessageRecorder mensagens;
        // The last argument is 1 here and 0 in the file-certificate tests. The date is yesterday,
        // yet the answer follows the card alone: an expired certificate warns without turning true
        // into false.
        QCOMPARE(TCertificado(dados()).VerificaCertificado(componente, *m_db, 1, 2, QDate::currentDate().addDays(-1), 1),
                 disponivel);
        QCOMPARE(mensagens.texts(), QStringList{QStringLiteral("O Certificado Utilizado Expirou!\rFavor Renovar o Certificado!")});
    }

    void iniDoComponente()
    {
        TCertificado certificado(dados());
        // Removed so that the missing-file part does not depend on which tests ran before.
        QFile::remove(dados() + QStringLiteral("nfeConfig.ini"));
        {
            MessageRecorder mensagens;
            certificado.WriteToIni(QStringLiteral("Servidor"), QStringLiteral("smtp"), QStringLiteral("MAIL"), 0);
            QCOMPARE(certificado.ReadToIni(QStringLiteral("Servidor"), QStringLiteral("MAIL"), 0), QString());
            // One error comes from the write and one from the read. The write must not create the
            // file, which the next check confirms.
            QCOMPARE(mensagens.texts(MessageKind::Error),
                     QStringList(2, QStringLiteral("Arquivo nfeConfig.ini não encontrado, Favor Verificar!")));
            QVERIFY(!QFile::exists(dados() + QStringLiteral("nfeConfig.ini")));
            // Kind 2 looks for mdfeConfig.ini where kind 0 looks for nfeConfig.ini; the message
            // shows which file was chosen.
            certificado.ReadToIni(QStringLiteral("x"), QStringLiteral("y"), 2);
            QCOMPARE(mensagens.texts(MessageKind::Error).last(), QStringLiteral("Arquivo mdfeConfig.ini não encontrado, Favor Verificar!"));
        }
        // An existing file with a bare section is enough: the write adds the key and the read
        // returns it.
        escreveIni("[MAIL]\r\n");
        MessageRecorder mensagens;
        certificado.WriteToIni(QStringLiteral("Servidor"), QStringLiteral("smtp.loja.com.br"), QStringLiteral("MAIL"), 0);
        QCOMPARE(certificado.ReadToIni(QStringLiteral("Servidor"), QStringLiteral("MAIL"), 0), QStringLiteral("smtp.loja.com.br"));
        QVERIFY(mensagens.shown().isEmpty());
    }

    void email_data()
    {
        QTest::addColumn<QString>("esm");
        QTest::addColumn<int>("usuario");   // 0: nobody identified
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("ok");
        const QByteArray completo("[MAIL]\r\nServidor=smtp\r\nUsuario=loja\r\nSenha=x\r\nEmailRemetente=nfe@loja.com.br\r\n");
        const QByteArray semRemetente("[MAIL]\r\nServidor=smtp\r\nUsuario=loja\r\nSenha=x\r\n");
        // With "S" the check passes although the INI is empty; the "N" rows depend on the INI and
        // the user.
        QTest::newRow("relé do fabricante sem MAIL") << "S" << 1 << QByteArray() << true;
        QTest::newRow("servidor próprio completo") << "N" << 1 << completo << true;
        QTest::newRow("sem remetente") << "N" << 1 << semRemetente << false;
        QTest::newRow("usuário com servidor") << "N" << 2 << semRemetente << true;
        QTest::newRow("ninguém identificado") << "N" << 0 << semRemetente << true;
    }
    void email()
    {
        QFETCH(QString, esm);
        QFETCH(int, usuario);
        QFETCH(QByteArray, ini);
        QFETCH(bool, ok);
        escreveIni(ini);
        // For user 0 this query is never opened, which is how "nobody identified" reaches the
        // check.
        TSQLQuery acesso(*m_db);
        if (usuario) {
            acesso.SetCommandText(QStringLiteral("select USU_COL from USUARIO where USU_COL = %1").arg(usuario));
            acesso.Open();
        }
        TSQLQuery consulta(*m_db);
        MessageRecorder mensagens;
        QCOMPARE(TEmail().VerificaConfEmailINI(*TSistema::GetInstance(), esm, acesso, consulta), ok);
        // Holds for the failing row too: the check reports through its return value and leaves any
        // message to its caller.
        QVERIFY(mensagens.shown().isEmpty());
    }
};

PDV_TEST_MAIN(TstCertificado)
#include "tst_certificado.moc"
