// "Vendas do período": the contact and e-mail checks, the remembered fields, the file's name in
// the PAF folder, its EAD line, the e-mail through the relay account, the two stops (no folder,
// no address), and the SPED file with its occurrences list.
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/pdvead.h>
#include <fiscal/tributos/ecfvendasperiodo.h>
#include <fiscal/tributos/ecfvendasperiodo_rules.h>

#include <core/dm.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/smtpsink.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>

// Drives the "Vendas do período" screen with real key presses and checks the messages it shows,
// the file it writes and the in-memory tables it fills. Each test gets from init() a new data
// folder, a database copy, an emulated printer and fixed company data; tela() then opens the
// screen with the contact typed in. F8 runs the generation, after which a test compares the
// recorded messages and reads the file back. The signing components the screen gets and the one
// that verifies here use one key pair, and the occurrences window is replaced by a list the tests
// read.
class TstEcfVendasPeriodo : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir so that it is destroyed first, while the database folder still exists.
    std::unique_ptr<TFrmDM> m_dm;
    // Used by the tests to verify; the screen signs with components of its own that take their
    // keys from the same callbacks.
    TPdvEAD m_ead;
    QByteArray m_privada;
    // What the occurrences list showed, one entry per showing.
    QList<QStringList> m_ocorrencias;

    void sql(const QString &texto, const QVariantList &params = {})
    {
        TestSupport::executaSql(m_dm->Conexao(), texto, params);
    }
    // Sets the operation in the settings record that propriedades() created. The record is in
    // memory, so the database is not touched; Edit() and Post() must enclose the change.
    void opv(const QString &operacao)
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(QStringLiteral("PRS_OPV"))->SetAsString(operacao);
        p.Post();
    }
    // The success message names the folder the file went to.
    QString sucesso() const
    {
        // pasta() ends with a separator. Adding a dummy file name makes absolutePath() return the
        // folder itself without that closing separator, as the message shows it.
        return QStringLiteral("Arquivo Gerado com Sucesso!\rArquivo gerado em: ")
               + QDir::toNativeSeparators(QFileInfo(pasta() + QStringLiteral("x")).absolutePath());
    }
    QString pasta() const { return PafAuxiliaryFile::DiretorioPAFECF(*TSistema::GetInstance()); }
    // Lists the folder given by pasta(), not the one typed on the screen, and sees only names
    // ending in TXT.
    QStringList arquivos() const { return QDir(pasta()).entryList({QStringLiteral("*.TXT")}, QDir::Files); }
    // Replaces the settings query's contents with a one-row dataset in memory. The dataset is
    // closed and its old fields cleared before new ones are added and CreateDataSet() opens it.
    void propriedades()
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        for (const char *c : {"FIL_INF", "FIL_TIP", "FIL_RAZ", "PRS_EESG", "PRS_ESM", "PRS_OPV", "PRS_COD"})
            p.AddField(QLatin1String(c), ftString, 60);
        p.CreateDataSet();
        // The values go in by position, in the order of the names above: PRS_OPV gets "7" and
        // PRS_COD gets "1". Changing one list means changing the other.
        p.AppendRecord({QStringLiteral("11222333000181"), QStringLiteral("CNPJ"), QStringLiteral("CONFECÇÃO MARÉ LTDA"),
                        QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("7"), QStringLiteral("1")});
    }
    // The occurrences list as the screen shows it, kept for the test to read.
    TFrmEcfVendasPeriodo::MostraOcorrencias mostraOcorrencias()
    {
        // The callback stores into this object, and the list takes the place of a window that
        // would wait for the user.
        return [this](QWidget *, const QStringList &linhas) { m_ocorrencias << linhas; };
    }
    // Opens the screen ready to generate: contact, area code and phone are typed, and the e-mail
    // is left empty so that a test chooses whether to give one. The caller owns the screen.
    std::unique_ptr<TFrmEcfVendasPeriodo> tela()
    {
        auto t = std::make_unique<TFrmEcfVendasPeriodo>(nullptr, *m_dm, nullptr, mostraOcorrencias());
        t->show();
        t->activateWindow();
        // On failure QVERIFY returns without a value, which a function returning a pointer can't
        // do, so it runs inside a lambda. A failure is still recorded, but tela() carries on.
        [&] { QVERIFY(QTest::qWaitForWindowActive(t.get())); }();
        t->EdtRespSintegra->clear();
        // Typed in lower case on purpose: the remembered name is later expected as MARIA SOUZA, so
        // the field itself must turn it to capitals.
        QTest::keyClicks(t->EdtRespSintegra, QStringLiteral("maria souza"));
        t->EdtDDDSintegra->setFocus();
        // Typing starts where the cursor stands; it is put at the start so that the digits fill
        // the field from its first place.
        t->EdtDDDSintegra->setCursorPosition(0);
        QTest::keyClicks(t->EdtDDDSintegra, QStringLiteral("41"));
        t->EdtFoneSintegra->setFocus();
        t->EdtFoneSintegra->setCursorPosition(0);
        QTest::keyClicks(t->EdtFoneSintegra, QStringLiteral("33334444"));
        // Empties an address that the screen may have brought back from an earlier one in the same
        // test.
        t->EdtEmail->clear();
        return t;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/vperiodo-XXXXXX"));
        // Set before the data module and the screens are built. Each test has its own root, since
        // several of them expect no TXT file left by another test.
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        // A value inherited from the shell that runs the tests must not take part.
        qunsetenv("PDV_PROGRAM_ROOT");
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        // init() runs before each test, but the key pair is made only the first time and kept in
        // the object, since generating RSA keys is slow.
        if (m_privada.isEmpty())
            m_privada = TPdvEAD::GerarChavePrivada(1024);
        m_ead.OnGetChavePrivada = [this](QByteArray &c) { c = m_privada; };
        // The public key is derived from the private one at each request, so the two can't get out
        // of step.
        m_ead.OnGetChavePublica = [this](QByteArray &c) { c = TPdvEAD::ChavePublicaDe(m_privada); };
        TFrmDMFactories &f = TFrmDM::Factories();
        f = TFrmDMFactories();
        const QString memoria = m_dir->filePath(QStringLiteral("ecf"));
        f.ecf = [memoria]() -> std::unique_ptr<TPdvECF> {
            return std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria);
        };
        // Each call makes a new component with copies of m_ead's callbacks, so what the screen
        // signs can be verified by m_ead.
        f.pdvEAD = [this]() -> std::shared_ptr<EadComponent> {
            auto e = std::make_shared<TPdvEAD>();
            e->OnGetChavePrivada = m_ead.OnGetChavePrivada;
            e->OnGetChavePublica = m_ead.OnGetChavePublica;
            return e;
        };
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
        auto aux = std::make_shared<TArquivoAuxiliar>();
        // Seven characters, which the generated file's name starts with; arquivoComEAD() counts on
        // that length.
        aux->NumLaudo = QStringLiteral("LAU1234");
        // 24 characters, longer than the 20 the screen keeps, so that the cut can be seen.
        aux->NumeroSerie = QStringLiteral("EM0123456789012345678999");
        m_dm->SetArquivoAuxiliar(aux);
        auto filial = std::make_shared<TInformacaoFilial>();
        filial->CNPJFilial = QStringLiteral("11222333000181");
        filial->InscricaoEstadual = QStringLiteral("123456789");
        filial->RazaoSocial = QStringLiteral("CONFECÇÃO MARÉ LTDA");
        filial->UF = QStringLiteral("SC");
        m_dm->SetInfFilial(filial);
        // Comes after the data module is created and connected, because it fills a dataset that
        // belongs to it.
        propriedades();
        // The same object serves all the tests, so showings kept from the previous one are dropped
        // here.
        m_ocorrencias.clear();
    }
    void cleanup()
    {
        // The data module closes before its database folder is removed; the environment is put
        // back last.
        m_dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
        m_dir.reset();
        qunsetenv("PDV_DATA_ROOT");
    }

    // No contact, or the SPED layout without an address: the message, the focus, and no file. The
    // remembered fields come back from the "Sintegra" section; the serial is the printer's, cut to 20.
    void recusasECamposLembrados()
    {
        MessageRecorder rec;
        {
            auto t = tela();
            // The first 20 of the 24 characters set in init(): the final 8999 is gone.
            QCOMPARE(t->EdtEcf->text(), QStringLiteral("EM012345678901234567"));
            QCOMPARE(t->DESalvar->text(), pasta());
            t->EdtRespSintegra->clear();
            QTest::keyClick(t.get(), Qt::Key_F8);
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor Verificar os Dados Do Responsável.")});
            // Qt reports a focus widget only for the active window, which is why tela() waits for
            // activation and not just for the window to appear.
            QCOMPARE(QApplication::focusWidget(), t->EdtRespSintegra);

            rec.clear();
            // The new screen is built before the assignment destroys the old one; it has the
            // contact filled in again, so only the address is missing this time.
            t = tela();
            // Index 1 is the SPED layout; index 0 is the Sintegra one, which accepts an empty
            // address.
            t->CBlayout->setCurrentIndex(1);
            QTest::keyClick(t.get(), Qt::Key_F8);
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor Informar o Email!")});
            QCOMPARE(QApplication::focusWidget(), t->EdtEmail);
            // Covers both refusals above: neither left a file behind.
            QVERIFY(arquivos().isEmpty());
            QTest::keyClicks(t->EdtContador, QStringLiteral("joao contador"));
            QTest::keyClicks(t->EdtEmail, QStringLiteral("contador@loja.com.br"));
            t->CBPerfil->setCurrentIndex(0);
            // The fields are filled before the screen closes, and the file is read only after
            // that.
            t->close();
        }
        const TIniFile ini(TFrmEcfVendasPeriodo::ArquivoIni(m_dm->Sistema()));
        QCOMPARE(ini.ReadString(QStringLiteral("Sintegra"), QStringLiteral("EdtRespSintegra.Text"), QString()),
                 QStringLiteral("MARIA SOUZA"));
        // Built directly and not through tela(), which would type over the very fields whose
        // return is being checked.
        auto outra = std::make_unique<TFrmEcfVendasPeriodo>(nullptr, *m_dm, nullptr, mostraOcorrencias());
        QCOMPARE(outra->EdtRespSintegra->text(), QStringLiteral("MARIA SOUZA"));
        // Only the digits are compared, because the field's text may also hold the mask's
        // punctuation.
        QCOMPARE(SintegraDigitos(outra->EdtFoneSintegra->text()), QStringLiteral("33334444"));
        QCOMPARE(outra->EdtContador->text(), QStringLiteral("JOAO CONTADOR"));
        QCOMPARE(outra->EdtEmail->text(), QStringLiteral("contador@loja.com.br"));
        QCOMPARE(outra->CBlayout->currentIndex(), 1);
        QCOMPARE(outra->CBPerfil->currentIndex(), 0);
    }

    // With "Gera EAD" the file in the PAF folder is named by the report number and the time; record
    // 90 ends with CR LF and the EAD line after it verifies with the public key. Without an address
    // nothing is offered.
    void arquivoComEAD()
    {
        MessageRecorder rec;
        auto t = tela();
        t->ChkEAD->setChecked(true);
        // Taken before F8; with the present time after it, it bounds the time written in the
        // file's name.
        const QDateTime antes = QDateTime::currentDateTime();
        QTest::keyClick(t.get(), Qt::Key_F8);
        // Just the success message: with no address the e-mail question must not appear.
        QCOMPARE(rec.texts(), QStringList{sucesso()});
        const QString nome = QFileInfo(t->mArquivo).fileName();
        QCOMPARE(t->mArquivo, pasta() + nome);
        // Seven characters of the report number, 14 of the time and four of ".TXT" make 25.
        QVERIFY2(nome.startsWith(QStringLiteral("LAU1234")) && nome.endsWith(QStringLiteral(".TXT"))
                     && nome.size() == 7 + 14 + 4,
                 qPrintable(nome));
        const QDateTime quando = QDateTime::fromString(nome.mid(7, 14), QStringLiteral("ddMMyyyyhhmmss"));
        // The name keeps whole seconds while "antes" has milliseconds, so the name's time may be
        // slightly the earlier of the two: up to one second is accepted. It must not be later than
        // now.
        QVERIFY(quando.isValid() && quando.secsTo(antes) <= 1 && quando.secsTo(QDateTime::currentDateTime()) >= 0);
        QFile f(t->mArquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Latin-1 maps each byte to one character, so accented text is read without loss.
        QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        // A line break at the end of the file gives an empty last piece; it is dropped so that the
        // count is the same with or without that break.
        if (l.last().isEmpty())
            l.removeLast();
        // Two opening records, record 90 and the EAD line: with no sales inserted there is nothing
        // between them.
        QVERIFY2(l.size() == 4, qPrintable(l.join(QLatin1Char('|'))));
        QVERIFY(l.at(2).startsWith(QStringLiteral("90")));
        QVERIFY(l.at(3).startsWith(QStringLiteral("EAD")));
        // Checks the file as it is on disk, so a change to its line ends after signing would make
        // this fail.
        QVERIFY(m_ead.VerificarEADArquivo(t->mArquivo));
    }

    // Cancel at "Pasta Inválida!" stops there: no file, no signing, no e-mail question.
    void pastaInvalidaPara()
    {
        MessageRecorder rec;
        auto t = tela();
        // The address is valid on purpose: had the generation gone on, the e-mail question would
        // show up in the recorded texts.
        QTest::keyClicks(t->EdtEmail, QStringLiteral("contador@loja.com.br"));
        t->ChkEAD->setChecked(true);
        t->DESalvar->setText(m_dir->filePath(QStringLiteral("nao-existe/")));
        // Queued before the key press, because the message is answered while F8 is still being
        // handled.
        rec.queueReplies({MessageReply::Cancel});
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Diretório Inválido!")});
        // Looks in the usual PAF folder: after the cancel the file must not have been written
        // there instead.
        QVERIFY(arquivos().isEmpty());
    }

    // The file to the typed address through the relay account: the subject with the masked CNPJ
    // and the company, the body's text, the file attached and still in the folder. A malformed
    // address skips the question.
    void enviaPorEmail()
    {
        // A local mail server that keeps the messages it gets in this folder, so the test can read
        // what was really sent.
        SmtpSink sink(m_dir->filePath(QStringLiteral("smtp")));
        QVERIFY2(sink.start(), qPrintable(sink.errorString()));
        qputenv("PDV_MAIL_CA_FILE", sink.certificatePath().toUtf8());
        // The port is known only after the sink has started.
        const QByteArray porta = QByteArray::number(sink.port());
        for (const auto &[nome, valor] :
             QList<QPair<const char *, QByteArray>>{{"PDV_FISCAL_MAIL_ADDRESS", "naoresponda@fabricante.com.br"},
                                                    {"PDV_MAIL_RELAY1_HOST", "127.0.0.1"},
                                                    {"PDV_MAIL_RELAY1_PORT", porta},
                                                    {"PDV_MAIL_RELAY1_USER", "usuario-relay"},
                                                    {"PDV_MAIL_RELAY1_KEY", "chave-relay"}})
            qputenv(nome, valor);
        MessageRecorder rec;
        auto t = tela();
        // Has an at sign but no dot after it, so it counts as malformed: the file is still made,
        // but no question follows.
        QTest::keyClicks(t->EdtEmail, QStringLiteral("contador@loja"));
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{sucesso()});

        rec.clear();
        t->EdtEmail->clear();
        QTest::keyClicks(t->EdtEmail, QStringLiteral("contador@loja.com.br"));
        rec.queueReplies({MessageReply::Yes});
        QTest::keyClick(t.get(), Qt::Key_F8);
        // Cleared before the first check of the result: a failed comparison leaves the function at
        // once and would pass these settings on to the next tests.
        for (const char *nome : {"PDV_MAIL_CA_FILE", "PDV_FISCAL_MAIL_ADDRESS", "PDV_MAIL_RELAY1_HOST", "PDV_MAIL_RELAY1_PORT",
                                 "PDV_MAIL_RELAY1_USER", "PDV_MAIL_RELAY1_KEY"})
            qunsetenv(nome);
        QCOMPARE(rec.texts(), (QStringList{sucesso(),
                                           QStringLiteral("Deseja enviar para o e-mail contador@loja.com.br o "
                                                          "arquivo de Sintegra - Convênio 57/95"),
                                           QStringLiteral("E-mail enviado com sucesso.")}));
        const QList<SmtpSink::Mensagem> m = sink.mensagens();
        // F8 was pressed twice, but the run with the malformed address must have sent nothing.
        QCOMPARE(m.size(), 1);
        // The relay account with its no-reply sender; the address in Cc.
        QVERIFY(m.at(0).para.isEmpty());
        QCOMPARE(m.at(0).cc, QStringLiteral("contador@loja.com.br"));
        QVERIFY2(m.at(0).de.contains(QStringLiteral("naoresponda@fabricante.com.br")), qPrintable(m.at(0).de));
        // Either login method will do, as long as the relay's own user is the one that signs in.
        QVERIFY(sink.sessao().contains(QStringLiteral("AUTH PLAIN usuario-relay"))
                || sink.sessao().contains(QStringLiteral("AUTH LOGIN usuario-relay")));
        // The CNPJ is held as bare digits in init() and must appear here with its points, slash
        // and dash.
        QCOMPARE(m.at(0).assunto, QStringLiteral("Sintegra - Convênio 57/95  11.222.333/0001-81  CONFECÇÃO MARÉ LTDA"));
        const QString nome = QFileInfo(t->mArquivo).fileName();
        // The sender's line before the body is empty here.
        QVERIFY2(m.at(0).corpo.trimmed().startsWith(QStringLiteral("Segue Anexo o arquivo ") + nome), qPrintable(m.at(0).corpo));
        QCOMPARE(m.at(0).anexos.size(), 1);
        // Sending must not use up the file: it stays where it was written.
        QVERIFY(QFile::exists(t->mArquivo));
    }

    // The default CFOP of printer items: 5101, the setting's operation CFOP, 5102 over both when
    // any issuer has DOF_ERC 'S'.
    void cfopPadrao()
    {
        auto t = tela();
        // Operation 7 is the one propriedades() selects. Its CFOP is null, so the setting exists
        // but gives nothing, and the 5101 default stands.
        sql(QStringLiteral("insert into OPERACAOCOMERCIAL (OPC_COD, OPC_CFO) values (7, null)"));
        sql(QStringLiteral("insert into OPERACAOCOMERCIAL (OPC_COD, OPC_CFO) values (8, '5405')"));
        QCOMPARE(t->CfopPadrao(), QStringLiteral("5101"));
        // The setting now points at the operation with 5405, which replaces the default.
        opv(QStringLiteral("8"));
        QCOMPARE(t->CfopPadrao(), QStringLiteral("5405"));
        // The setting still points at operation 8, so the next result shows that the 'S' wins over
        // it.
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF, DOF_ERC) values "
                           "(1, '55', '1', '11222333000181', 'S')"));
        QCOMPARE(t->CfopPadrao(), QStringLiteral("5102"));
    }

    // A note's items: a blank CST stored 000, the note's CFOP for an item without one, PIS and
    // COFINS of CST 05 into the ST totals, and one summary row per CST, CFOP and rate.
    void itensDaNota()
    {
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_QTD, PRO_PRC) values "
                           "(1, '100', 'CAMISA', 'PC', 0, 10)"));
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_NRO, NFS_DTE, NFS_SEN, NFS_CFO) values "
                           "(1, 1, '2026-11-10', 'S', '5405')"));
        // The fixed values are shared by the three items: discount 1, rate 18, PIS 0.65, COFINS 3
        // and the extras 2 and 1. The markers stand for code, total, base, ICMS value, CFOP, CST,
        // PIS CST and COFINS CST, in that order.
        const QString ins = QStringLiteral(
            "insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_QTD, NFI_TOT, NFI_DES, NFI_BAS, NFI_ICP, "
            "NFI_ICV, NFI_CFO, NFI_CST, NFI_STP, NFI_PIV, NFI_STC, NFI_COV, NFI_VLD, NFI_ACR) values "
            "(?, 1, 1, 1, ?, 1, ?, 18, ?, ?, ?, ?, 0.65, ?, 3, 2, 1)");
        // The blank CST must become 000; only the PIS has CST 05, so this item's 0.65 goes to the
        // ST total and its COFINS to the ordinary one.
        sql(ins, {1, 100, 100, 18, QStringLiteral("5102"), QStringLiteral("  "), QStringLiteral("05"),
                  QStringLiteral("01")});
        // The mirror case: no CFOP of its own, and CST 05 on the COFINS alone.
        sql(ins, {2, 50, 50, 9, QVariant(), QStringLiteral("000"), QStringLiteral("01"), QStringLiteral("05")});
        sql(ins, {3, 20, 20, 3.6, QStringLiteral("5102"), QStringLiteral("000"), QStringLiteral("01"),
                  QStringLiteral("01")});
        auto t = tela();
        VendasPeriodoTabelas &tab = t->Tabelas();
        // Before any item is stored there is no total at all, which is not the same as a total of
        // zero.
        QVERIFY(!tab.Soma(VendasPeriodoTabelas::Total::PisST));
        t->GravaItens(1);
        QCOMPARE(tab.CDSItens.size(), 3);
        QCOMPARE(tab.CDSItens.at(0).CST_ICMS, QStringLiteral("000"));
        QCOMPARE(tab.CDSItens.at(1).CFOP, QStringLiteral("5405"));
        // The item's expense is the sum of NFI_VLD and NFI_ACR, 2 + 1.
        QCOMPARE(tab.CDSItens.at(0).VL_DESPESA, Currency::fromString(QStringLiteral("3")));
        QCOMPARE(*tab.Soma(VendasPeriodoTabelas::Total::PisST), Currency::fromString(QStringLiteral("0.65")));
        // 0.65 from each of items 2 and 3; item 1 went to the ST total and must not be counted
        // twice.
        QCOMPARE(*tab.Soma(VendasPeriodoTabelas::Total::Pis), Currency::fromString(QStringLiteral("1.3")));
        QCOMPARE(*tab.Soma(VendasPeriodoTabelas::Total::CofinsST), Currency::fromString(QStringLiteral("3")));
        // Items 1 and 3 share CST 000, CFOP 5102 and rate 18, and this holds only because the
        // blank CST was filled first. Item 2 makes the second row.
        QCOMPARE(tab.CDSResumo.size(), 2);
        // Joining the two codes checks the values and the order of the rows at once.
        QCOMPARE(tab.CDSResumo.at(0).CFOP + tab.CDSResumo.at(1).CFOP, QStringLiteral("51025405"));
        // 100 - 1 + 3 and 20 - 1 + 3 under 000 / 5102 / 18.
        QCOMPARE(tab.CDSResumo.at(0).VL_OPR, Currency::fromString(QStringLiteral("124")));
        // The bases are added as stored, 100 + 20, without the discount and expense that enter
        // VL_OPR.
        QCOMPARE(tab.CDSResumo.at(0).VL_BC_ICMS, Currency::fromString(QStringLiteral("120")));
    }

    // The products of the period: once each though in a coupon, a note and the stock; one whose
    // later movements empty its stock only when the period holds it.
    void produtosDoPeriodo()
    {
        // Product 1 has stock and is in the note, product 2 is only in the note, and product 3 has
        // neither and must stay out.
        const QString prod = QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_QTD, "
                                            "PRO_PRC) values (?, ?, 'X', 'PC', ?, 10)");
        sql(prod, {1, QStringLiteral("100"), 5});
        sql(prod, {2, QStringLiteral("200"), 0});
        sql(prod, {3, QStringLiteral("300"), 0});
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values "
                           "(1, '01', '1', '11222333000181')"));
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_DTE, NFS_SEN) values "
                           "(1, 1, 1, '2026-11-10', 'S')"));
        sql(QStringLiteral("insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_QTD, NFI_TOT) values "
                           "(1, 1, 1, 1, 10)"));
        sql(QStringLiteral("insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_QTD, NFI_TOT) values "
                           "(2, 1, 2, 1, 10)"));
        auto t = tela();
        // The note of 10 November falls inside this period, and the inventory date is the period's
        // last day.
        t->EdtInicio->setDate(QDate(2026, 11, 1));
        t->EdtFinal->setDate(QDate(2026, 11, 30));
        t->DEate->setDate(QDate(2026, 11, 30));
        t->GravaProdutos();
        QStringList codigos;
        for (const VendasPeriodoProduto &p : t->Tabelas().CDSProduto)
            codigos << p.PRO_CCP;
        QCOMPARE(codigos, (QStringList{QStringLiteral("100"), QStringLiteral("200")}));
        // The stock stays at 5: the note is dated before the inventory date, so it isn't added
        // back.
        QCOMPARE(t->Tabelas().CDSProduto.at(0).PRO_QTD, Currency::fromString(QStringLiteral("5")));
    }

    // The SPED layout: the file in the PAF folder from 0000 to 9999 with CR LF lines, the success
    // message, then the e-mail question; with "Gera EAD" the line after 9999 verifies.
    void spedPelaTela()
    {
        sql(QStringLiteral("insert into FILIAL (FIL_COD, FIL_RAZ, FIL_INF) values (1, 'MARE', '11222333000181')"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_QTD, PRO_PRC) values "
                           "(1, '100', 'CAMISA', 'UN', 2, 10)"));
        MessageRecorder rec;
        auto t = tela();
        t->CBlayout->setCurrentIndex(1);
        QTest::keyClicks(t->EdtEmail, QStringLiteral("contador@loja.com.br"));
        t->ChkEAD->setChecked(true);
        // The question is refused, so no mail server is needed here.
        rec.queueReplies({MessageReply::No});
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(),
                 (QStringList{sucesso(), QStringLiteral("Deseja enviar para o e-mail contador@loja.com.br o arquivo "
                                                        "de Sped - Ato COTEPE/ICMS 09/08")}));
        QVERIFY(m_ocorrencias.isEmpty());
        // Exactly one file, under the name the screen remembers.
        QCOMPARE(arquivos(), QStringList{QFileInfo(t->mArquivo).fileName()});
        QFile f(t->mArquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The EAD line has no line break after it, so it is the last piece and 9999 is the one
        // before it.
        const QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        QVERIFY2(l.first().startsWith(QStringLiteral("|0000|")), qPrintable(l.first()));
        // Record 9999 counts the lines of the file including itself but not the EAD line. With 40
        // pieces, 9999 is at index 38 and must say 39.
        QCOMPARE(l.at(l.size() - 2), QStringLiteral("|9999|%1|").arg(l.size() - 1));
        QVERIFY(l.last().startsWith(QStringLiteral("EAD")));
        QVERIFY(m_ead.VerificarEADArquivo(t->mArquivo));
    }

    // The inventory date may be left empty (Delete): the products list then carries no
    // inventory, and the SPED file says the block has no inventory.
    void inventarioVazio()
    {
        sql(QStringLiteral("insert into FILIAL (FIL_COD, FIL_RAZ, FIL_INF) values (1, 'MARE', '11222333000181')"));
        // The product has a stock of 2, so a missing inventory can only come from the emptied
        // date.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_QTD, PRO_PRC) values "
                           "(1, '100', 'CAMISA', 'UN', 2, 10)"));
        MessageRecorder rec;
        auto t = tela();
        t->CBlayout->setCurrentIndex(1);
        // The date starts out filled; without this check the test could pass on a field that was
        // empty from the start.
        QVERIFY(t->Inventario().isValid());
        t->DEate->setFocus();
        QTest::keyClick(t->DEate, Qt::Key_Delete);
        QVERIFY(!t->Inventario().isValid());
        // An empty date is displayed as a single space, not as an empty text.
        QCOMPARE(t->DEate->text(), QStringLiteral(" "));
        QTest::keyClicks(t->EdtEmail, QStringLiteral("contador@loja.com.br"));
        // A default reply instead of a queued one: whatever is asked gets No.
        rec.setDefaultReply(MessageReply::No);
        QTest::keyClick(t.get(), Qt::Key_F8);
        QFile f(t->mArquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromLatin1(f.readAll());
        // The line breaks on both sides make sure the whole record is matched and not part of a
        // longer one.
        QVERIFY2(texto.contains(QStringLiteral("\r\n|H001|1|\r\n")), qPrintable(texto));
        QVERIFY(!texto.contains(QStringLiteral("\r\n|H005|")));
    }

    // The SPED layout's stops and warnings: Cancel at "Pasta Inválida!" writes nothing and asks
    // nothing more; warnings go to the occurrences list, each followed by a blank line, in place
    // of the success message; an item of quantity 0 lists its coupon and item and leaves no file.
    void spedParaOuAvisa()
    {
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_QTD, PRO_PRC) values "
                           "(1, '100', 'CAMISA', 'UN', 0, 10)"));
        const QDate hoje = QDate::currentDate();
        // The grand total is 0, which raises the warning expected below. The serial is the
        // 20-character one the screen shows, so the rows belong to its printer.
        sql(QStringLiteral("insert into RELATORIOR02 (R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, R02_DTE, R02_HRE, "
                           "R02_VBD, R02_VGT) values ('EM012345678901234567', 3, 5, 1, ?, ?, '20:00:00', 10, 0)"),
            {hoje, hoje});
        // The rows are dated today because this test leaves the period fields at what the screen
        // proposes.
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE) values (5, 1, ?)"), {hoje});
        sql(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_STD, R04_DST, "
                           "R04_AST, R04_VTL, R04_IDC, R04_HRA, R04_MOV) values ('EM012345678901234567', 5, 1, 5, ?, "
                           "10, 0, 0, 10, 'N', '10:00:00', 5)"),
            {hoje});
        // Only the item number and the quantity vary, so the same text serves for the good item
        // and for the one of quantity 0.
        const QString item = QStringLiteral(
            "insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_NCD, R05_PRO, R05_QTD, R05_PRU, "
            "R05_CTP, R05_IDC) values ('EM012345678901234567', 5, 1, ?, 5, 1, ?, 10, 'F1', 'N')");
        sql(item, {1, 1});
        MessageRecorder rec;
        auto t = tela();
        t->CBlayout->setCurrentIndex(1);
        QTest::keyClicks(t->EdtEmail, QStringLiteral("contador@loja.com.br"));
        // Kept so that the valid folder can be put back after the refusal.
        const QString pasta = t->DESalvar->text();
        t->DESalvar->setText(m_dir->filePath(QStringLiteral("nao-existe/")));
        rec.queueReplies({MessageReply::Cancel});
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Pasta Inválida!")});
        // Also true when the folder doesn't exist, so it holds whether or not the folder was
        // created, provided nothing was written in it.
        QVERIFY(QDir(m_dir->filePath(QStringLiteral("nao-existe"))).isEmpty());
        QVERIFY(m_ocorrencias.isEmpty());

        rec.clear();
        t->DESalvar->setText(pasta);
        rec.queueReplies({MessageReply::No});
        QTest::keyClick(t.get(), Qt::Key_F8);
        // One showing with two entries, the warning and its blank line. The run still goes on to
        // write the file.
        QCOMPARE(m_ocorrencias,
                 (QList<QStringList>{{QStringLiteral("ECF EM012345678901234567 CRZ 3 - grande total não informado."),
                                      QStringLiteral(" ")}}));
        // The question alone: the list has taken the place of the success message.
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY(rec.texts().first().startsWith(QStringLiteral("Deseja enviar")));
        QCOMPARE(arquivos().size(), 1);
        // Removed so that the final check on the folder speaks only for the last run.
        QVERIFY(QFile::remove(t->mArquivo));

        // The coupon keeps its good item 1, so one bad item is enough to stop the whole file.
        sql(item, {2, 0});
        rec.clear();
        m_ocorrencias.clear();
        // No reply is queued, since this run must not show a message.
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(m_ocorrencias.size(), 1);
        // Entries 0 and 1 are the grand total warning and its blank line, so the error comes
        // third. value() returns an empty text if the list is shorter.
        QCOMPARE(m_ocorrencias.first().value(2), QStringLiteral("Cupom 5 item 2 - quantidade zero."));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QVERIFY(arquivos().isEmpty());
    }

private:
    // Keeps just the digits, so "3333-4444" and "33334444" compare as equal.
    static QString SintegraDigitos(const QString &t)
    {
        QString s;
        for (QChar c : t)
            if (c.isDigit())
                s += c;
        return s;
    }
};

PDV_TEST_MAIN(TstEcfVendasPeriodo)
#include "tst_ecfvendasperiodo.moc"
