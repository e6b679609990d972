// The printer's programming dialogs, its memory readings and files, and the maker's MFD library
// binding when the library is absent.
#include <fiscal/ecf/ecfcarga.h>
#include <fiscal/ecf/ecfmemorias.h>
#include <fiscal/paf/pdvead.h>

#include <core/sistema.h>
#include <platform/bematech/bemamfd.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>
#include <widgets/currencyedit.h>

#include <QtCore/QCryptographicHash>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <tests/support/testmain.h>

// Dialogs are shown for real, filled through their fields and confirmed with F8, while a
// MessageRecorder answers and keeps the boxes. Results are then read from the emulator, its tape
// or the files under pasta(). The emulator signs files through m_ead, and the tests verify them
// with the same object, so signer and verifier share one key pair.
class TstEcfProgramacao : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, and so destroyed before the folder that holds its memory.
    std::unique_ptr<EcfEmulator> m_ecf;
    TPdvEAD m_ead;
    QByteArray m_privada;

    // This is only a path inside the test's folder: nothing in the fixture creates it, so a test
    // that needs the folder beforehand must make it.
    QString pasta() const { return m_dir->filePath(QStringLiteral("paf")); }
    // Waits until the window is really on screen, because key clicks, focus changes and the
    // isVisible checks on child widgets depend on it.
    template <typename Tela>
    static void mostra(Tela &t)
    {
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
    }
    // Moves the focus from one field to the other, so the first one's exit handling runs. Setting
    // the text alone causes no focus change, and the events are processed after each step so that
    // the field has truly been entered before it is left.
    static void sai(QWidget *de, QWidget *para)
    {
        de->setFocus();
        QApplication::processEvents();
        para->setFocus();
        QApplication::processEvents();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/ecfprog-XXXXXX"));
        m_ecf = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        // The clock is set before activation, so the printer's day is 10/03/2024 in every test.
        m_ecf->setClock(QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
        m_ecf->Ativar();
        // init runs before every data row, but the test object lives for the whole run. Keeping
        // the key in the member means the costly RSA generation happens once.
        if (m_privada.isEmpty())
            m_privada = TPdvEAD::GerarChavePrivada(1024);
        m_ead.OnGetChavePrivada = [this](QByteArray &c) { c = m_privada; };
        // The public half is derived from the stored private key at the moment it is asked for, so
        // the two can't fall out of step.
        m_ead.OnGetChavePublica = [this](QByteArray &c) { c = TPdvEAD::ChavePublicaDe(m_privada); };
        // Signing requested by the emulator goes through m_ead. Without this link, the later
        // VerificarEADArquivo checks would have no signature from this key pair to find.
        m_ecf->SetEAD([this](const QString &arquivo) { m_ead.AssinaArquivo(arquivo); });
    }
    void cleanup()
    {
        // The emulator lets go of its memory file before the folder is deleted.
        m_ecf.reset();
        m_dir.reset();
    }

    // The warning names the rate and its type; only Yes programs it, and the field empties
    // while the type stays.
    void aliquotaConfirmada_data()
    {
        // No and Cancel must end the same way, with nothing sent to the printer.
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("programada");
        QTest::newRow("sim") << int(MessageReply::Yes) << true;
        QTest::newRow("não") << int(MessageReply::No) << false;
        QTest::newRow("cancela") << int(MessageReply::Cancel) << false;
    }
    void aliquotaConfirmada()
    {
        QFETCH(int, resposta);
        QFETCH(bool, programada);
        MessageRecorder rec;
        // The answer has to be queued before F8, since the box is answered while the key click is
        // still being handled.
        rec.queueReply(MessageReply(resposta));
        TFrmEcfCargaAliquotas tela(nullptr, *m_ecf);
        mostra(tela);
        tela.RGTipoISS->setChecked(true);
        tela.CETaxa->SetCurrency(Currency::fromDouble(18));
        // Rates can't be removed once programmed and the emulator may start with some, so the test
        // compares against the count before the key instead of a fixed number.
        const int antes = m_ecf->Aliquotas().size();
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("A alíquota: [18,00] do Tipo: [ISS] será programada.\r\n\r\n"
                                                         "Cuidado !!! A programação de Alíquotas é irreversível\r\n"
                                                         "Confirma a operação?")});
        QCOMPARE(rec.shown().first().buttons, MessageButtons::YesNoCancel);
        const QList<TPdvECFAliquota> depois = m_ecf->Aliquotas();
        QCOMPARE(depois.size(), antes + (programada ? 1 : 0));
        if (programada) {
            // The new rate is expected at the end of the list, with 'S' as the type that the ISS
            // button stands for.
            QCOMPARE(depois.last().Aliquota, 18.0);
            QCOMPARE(depois.last().Tipo, QChar(u'S'));
        }
        // After a refusal the 18 stays in the field, so the user can try again without retyping
        // it.
        QCOMPARE(tela.CETaxa->AsCurrency(), programada ? Currency() : Currency::fromDouble(18));
        QVERIFY(tela.RGTipoISS->isChecked());
        // The button must be usable again after either answer, and the dialog stays open for a
        // further rate.
        QVERIFY(tela.BtnGrava->isEnabled());
        QVERIFY(tela.isVisible());
    }

    void entradaVaziaAvisa_data()
    {
        QTest::addColumn<int>("tela");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("forma") << 0 << "Informe a Forma de Pagamento!";
        QTest::newRow("não fiscal") << 1 << "Informe o Comprovante Não Fiscal!";
        QTest::newRow("gerencial") << 2 << "Informe o Relatório Gerencial!";
        QTest::newRow("alíquota zero") << 3 << "Informe a Taxa!";
    }
    void entradaVaziaAvisa()
    {
        QFETCH(int, tela);
        QFETCH(QString, aviso);
        MessageRecorder rec;
        // The four dialogs are handled through their common base, so a single sequence of show, F8
        // and check covers them all.
        std::unique_ptr<TFrmEcfCarga> t;
        switch (tela) {
        case 0: t = std::make_unique<TFrmEcfCargaFormas>(nullptr, *m_ecf); break;
        case 1: t = std::make_unique<TFrmEcfCargaComprovanteNaoFiscal>(nullptr, *m_ecf); break;
        case 2: t = std::make_unique<TFrmEcfCargaRelatorioGerencial>(nullptr, *m_ecf); break;
        default: t = std::make_unique<TFrmEcfCargaAliquotas>(nullptr, *m_ecf); break;
        }
        mostra(*t);
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(MessageKind::Warning), QStringList{aviso});
        // One box in total means the empty input stopped at the warning: the confirmation was
        // never shown.
        QCOMPARE(rec.texts().size(), 1);
    }

    // Each description goes to its command and its confirmation names it.
    void descricoesProgramadas()
    {
        MessageRecorder rec;
        // Every confirmation in this test is answered Yes, so no reply needs queuing per dialog.
        rec.setDefaultReply(MessageReply::Yes);
        TFrmEcfCargaFormas formas(nullptr, *m_ecf);
        mostra(formas);
        formas.EdtDescricao->setText(QStringLiteral("CARTAO LOJA"));
        // The checkbox must travel with the description, which is why the search below also asks
        // for PermiteVinculado.
        formas.ChkVinculado->setChecked(true);
        QTest::keyClick(&formas, Qt::Key_F8);
        QCOMPARE(rec.texts().last(), QStringLiteral("A Forma de Pagamento: [CARTAO LOJA] será programada.\r\n\r\n"
                                                    "Cuidado !! A programação de Formas de Pagamento é Irreversível\r\n"
                                                    "Confirma a operação ?"));
        QVERIFY(formas.EdtDescricao->text().isEmpty());
        bool achou = false;
        // The printer's text is trimmed before comparing, as it may come back padded. && binds
        // tighter than |=, so an entry counts only if it meets both conditions.
        for (const TPdvECFFormaPagamento &f : m_ecf->FormasPagamento())
            achou |= f.Descricao.trimmed() == QLatin1String("CARTAO LOJA") && f.PermiteVinculado;
        QVERIFY(achou);

        TFrmEcfCargaRelatorioGerencial rg(nullptr, *m_ecf);
        mostra(rg);
        // The surrounding blanks are deliberate: the confirmation shows the text exactly as typed,
        // blanks included.
        rg.EdtDescricao->setText(QStringLiteral("  CONFERENCIA "));
        QTest::keyClick(&rg, Qt::Key_F8);
        QCOMPARE(rec.texts().last(), QStringLiteral("O Relatório Gerencial: [  CONFERENCIA ] será programado.\r\n\r\n"
                                                    "Cuidado !! A programação de Relatório Gerencial é Irreversível\r\n"
                                                    "Confirma a operação?"));
        QVERIFY(rg.EdtDescricao->text().isEmpty());
    }

    // Blanks pass the check, the trimmed (empty) description is refused by the printer: the
    // failure is shown, the input kept and the button stays off until the dialog opens again.
    void descricaoEmBrancoRecusadaPelaImpressora()
    {
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TFrmEcfCargaComprovanteNaoFiscal tela(nullptr, *m_ecf);
        mostra(tela);
        tela.EdtDescricao->setText(QStringLiteral("   "));
        QTest::keyClick(&tela, Qt::Key_F8);
        // One confirmation and then one error shows the order: the blanks get past the empty
        // check, the user agrees, and only then does the command fail.
        QCOMPARE(rec.texts(MessageKind::Confirmation).size(), 1);
        QCOMPARE(rec.texts(MessageKind::Error).size(), 1);
        QCOMPARE(tela.EdtDescricao->text(), QStringLiteral("   "));
        QVERIFY(!tela.BtnGrava->isEnabled());
    }

    void espelhoPorCoo()
    {
        MessageRecorder rec;
        TFrmEcfMemoriaFitaDetalhe tela(nullptr, *m_ecf, *TSistema::GetInstance(), QStringLiteral("e"), pasta());
        mostra(tela);
        // Both COO fields start at the printer's current number, without leading zeros.
        const QString atual = QString::number(m_ecf->NumCupom().toInt());
        // A number such as "000012" from the printer would appear as "12", since both sides pass
        // through an integer.
        QCOMPARE(tela.EdtCOOInicial->text(), atual);
        QCOMPARE(tela.EdtCOOFinal->text(), atual);
        QVERIFY(!tela.PnlCOO->isVisible());
        // In this dialog RBReducao selects the COO range: its panel replaces the date panel.
        tela.RBReducao->setChecked(true);
        QVERIFY(tela.PnlCOO->isVisible() && !tela.PnlData->isVisible());
        tela.EdtCOOInicial->setText(QStringLiteral("120"));
        tela.EdtCOOFinal->setText(QStringLiteral("135"));
        QTest::keyClick(&tela, Qt::Key_F8);
        // The name joins the kind and both ends of the range without a separator: "Espelho" +
        // "120" + "135".
        QCOMPARE(QFileInfo(tela.mArquivo).fileName(), QStringLiteral("Espelho120135.txt"));
        QCOMPARE(QFileInfo(tela.mArquivo).absolutePath(), QFileInfo(pasta()).absoluteFilePath());
        QVERIFY(m_ead.VerificarEADArquivo(tela.mArquivo));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Arquivo memória fita detalhe gerado com sucesso!\r"
                                                         "Arquivo gerado em: ") +
                                          pasta()});
        // It stays open for another range; the MFD file takes "Arquivo" and the dates.
        QVERIFY(tela.isVisible());
        // The last letter chooses the file kind: "e" gave "Espelho" above, and "a" gives
        // "Arquivo". NomeArquivo is asked directly, without F8, so no file is produced here.
        TFrmEcfMemoriaFitaDetalhe mfd(nullptr, *m_ecf, *TSistema::GetInstance(), QStringLiteral("a"), pasta());
        mostra(mfd);
        mfd.DEInicial->setText(QStringLiteral("01/03/2024"));
        mfd.DEFinal->setText(QStringLiteral("10/03/2024"));
        // The dates lose their slashes in the name: 01/03/2024 and 10/03/2024 become 01032024 and
        // 10032024.
        QCOMPARE(mfd.NomeArquivo(), QStringLiteral("Arquivo0103202410032024.txt"));
    }

    void faixaVaziaRecusada_data()
    {
        // The two flags choose the dialog and the kind of range. Each row clears only the initial
        // field, so the message must name that one.
        QTest::addColumn<bool>("lmf");
        QTest::addColumn<bool>("datas");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("LMF data inicial") << true << true << "Favor Informar a Data Inicial!";
        QTest::newRow("LMF redução inicial") << true << false << "Favor Informar a Redução Inicial!";
        QTest::newRow("MFD data inicial") << false << true << "Favor Informar a Data Inicial!";
        QTest::newRow("MFD COO inicial") << false << false
                                         << "Favor Informar Contador de Ordem de Operação (COO) Inicial!";
    }
    void faixaVaziaRecusada()
    {
        QFETCH(bool, lmf);
        QFETCH(bool, datas);
        QFETCH(QString, mensagem);
        MessageRecorder rec;
        // The tape's length is noted so that the end of the test can show the refusal came before
        // anything was printed.
        const int fita = m_ecf->tape().size();
        if (lmf) {
            TFrmEcfLeituraMemoriaFiscal t(nullptr, *m_ecf, *TSistema::GetInstance(), pasta());
            mostra(t);
            (datas ? t.RBData : t.RBReducao)->setChecked(true);
            (datas ? t.DEInicial : t.EdtRedInicial)->clear();
            QTest::keyClick(&t, Qt::Key_F8);
            QVERIFY(t.isVisible());
        } else {
            TFrmEcfMemoriaFitaDetalhe t(nullptr, *m_ecf, *TSistema::GetInstance(), QStringLiteral("e"), pasta());
            mostra(t);
            (datas ? t.RBData : t.RBReducao)->setChecked(true);
            (datas ? t.DEInicial : t.EdtCOOInicial)->clear();
            QTest::keyClick(&t, Qt::Key_F8);
            // The file name is still empty, so the dialog stopped before it began a mirror.
            QVERIFY(t.mArquivo.isEmpty());
        }
        QCOMPARE(rec.texts(), QStringList{mensagem});
        QCOMPARE(m_ecf->tape().size(), fita);
    }

    // Leaving the initial reduction above the final copies it; the reading is printed.
    void leituraPorReducoes()
    {
        MessageRecorder rec;
        TFrmEcfLeituraMemoriaFiscal tela(nullptr, *m_ecf, *TSistema::GetInstance(), pasta());
        mostra(tela);
        QVERIFY(!tela.CBImprimir->isVisible() && !tela.CBArquivo->isVisible());
        tela.RBReducao->setChecked(true);
        // 12 is above 5, so leaving the initial field must raise the final one to 12.
        tela.EdtRedInicial->setText(QStringLiteral("12"));
        tela.EdtRedFinal->setText(QStringLiteral("5"));
        sai(tela.EdtRedInicial, tela.EdtRedFinal);
        QCOMPARE(tela.EdtRedFinal->text(), QStringLiteral("12"));
        // Back to 1, which makes the range 1 to 12 and thus valid for the reading below.
        tela.EdtRedInicial->setText(QStringLiteral("1"));
        const int fita = m_ecf->tape().size();
        QTest::keyClick(&tela, Qt::Key_F8);
        QVERIFY(rec.texts().isEmpty());
        QVERIFY(m_ecf->tape().size() > fita);
        QVERIFY(m_ecf->tape().join(QLatin1Char('\n')).contains(QStringLiteral("LEITURA DA MEMÓRIA FISCAL")));
        // After printing, this dialog closes by itself, unlike the detail tape dialog, which
        // remains open.
        QVERIFY(!tela.isVisible());
    }

    // The reading as a file: its lines written, signed and named by kind and range; a new one
    // that cannot be signed leaves the last whole mirror, no half file beside it.
    void espelhoLmfEmArquivo()
    {
        MessageRecorder rec;
        TFrmEcfLeituraMemoriaFiscal tela(nullptr, *m_ecf, *TSistema::GetInstance(), pasta());
        mostra(tela);
        // The simplified kind puts the S into the name: "Espelho_LMFS" followed by both dates
        // without slashes.
        tela.RBSimplificada->setChecked(true);
        tela.DEInicial->setText(QStringLiteral("01/03/2024"));
        tela.DEFinal->setText(QStringLiteral("10/03/2024"));
        QDir().mkpath(pasta());
        // The middle line is empty and must not reach the file, where LINHA 2 follows LINHA 1
        // directly. The folder is created beforehand because this call is made without going
        // through F8.
        QVERIFY(tela.GeraEspelhoLMF(pasta(), {QStringLiteral("LINHA 1"), QString(), QStringLiteral("LINHA 2")}));
        const QString arquivo = QDir(pasta()).filePath(QStringLiteral("Espelho_LMFS0103202410032024.txt"));
        QVERIFY(m_ead.VerificarEADArquivo(arquivo));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("LINHA 1\r\nLINHA 2\r\nEAD"));
        // Closed so that the next attempt meets no open handle on the file, and so that the later
        // open reads whatever then stands under that name.
        f.close();

        // From here the signing command fails, so the second mirror gets as far as its lines but
        // not its signature.
        m_ecf->failCommand(QStringLiteral("AssinaArquivoComEAD"), QStringLiteral("ERRO NA ASSINATURA"));
        QVERIFY(!tela.GeraEspelhoLMF(pasta(), {QStringLiteral("OUTRA LEITURA")}));
        QCOMPARE(rec.texts(MessageKind::Error).size(), 1);
        // A valid signature and the old lines together show that the earlier file was neither
        // replaced nor partly overwritten.
        QVERIFY(m_ead.VerificarEADArquivo(arquivo));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("LINHA 1\r\nLINHA 2\r\nEAD"));
        // The unsigned attempt must also clean up after itself, leaving no temporary file in the
        // folder.
        QCOMPARE(QDir(pasta()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
    }

    void arquivosBinariosDaMemoria_data()
    {
        QTest::addColumn<bool>("mfd");
        QTest::addColumn<QString>("prefixo");
        // Both names end in the moment passed in, as year, month, day, hour, minute and second: 10
        // March 2024 at 10:11:12 gives 20240310101112.
        QTest::newRow("MF") << false << "ArqMF_20240310101112";
        QTest::newRow("MFD") << true << "ArqMFD_20240310101112";
    }
    void arquivosBinariosDaMemoria()
    {
        QFETCH(bool, mfd);
        QFETCH(QString, prefixo);
        // The returned path is that of the text file. The binary lies in the same folder under the
        // same base name.
        const QString texto =
            GeraArquivoMemoriaBinario(*m_ecf, mfd, pasta(), QDateTime(QDate(2024, 3, 10), QTime(10, 11, 12)));
        QCOMPARE(QFileInfo(texto).fileName(), prefixo + QStringLiteral(".txt"));
        QFile bin(QDir(pasta()).filePath(prefixo + QStringLiteral(".bin")));
        QVERIFY(bin.open(QIODevice::ReadOnly));
        const QByteArray md5 = QCryptographicHash::hash(bin.readAll(), QCryptographicHash::Md5).toHex();
        QFile t(texto);
        QVERIFY(t.open(QIODevice::ReadOnly));
        // The first line of the text is the MD5 of the .bin file in lower-case hex, which ties the
        // signed text to the exact bytes of the binary.
        QCOMPARE(t.readLine().trimmed(), md5);
        QVERIFY(m_ead.VerificarEADArquivo(texto));
    }

    // Without the maker's library both entry points answer -1 and nothing is shown, whichever
    // library the switch selects.
    void bibliotecaMfdAusente()
    {
        MessageRecorder rec;
        // The folder is never created, so there is nothing in it to load, whatever is installed on
        // the machine.
        TDLLBemaMFD lib(m_dir->filePath(QStringLiteral("sem-biblioteca")));
        QVERIFY(!lib.DLLLoaded);
        for (bool mp2100 : {false, true}) {
            lib.MP2100 = mp2100;
            // The arguments are well formed, so the -1 comes from the missing library and not from
            // bad input.
            QCOMPARE(lib.BemaGeraTxtPorCOO(QStringLiteral("a.mfd"), QStringLiteral("a.txt"), 1, 1, 10), -1);
            QCOMPARE(lib.BemaGeraRegistrosTipoE({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                {}, {}, {}),
                     -1);
            QVERIFY(!lib.DLLLoaded);
        }
        QVERIFY(rec.shown().isEmpty());
    }

    // With the library present the binding passes every argument in order and returns its answer;
    // the MP-2100 switch looks for the other library, absent here.
    void bibliotecaMfdPresente()
    {
        // The folder comes from the environment. Outside a build that sets it, the test is skipped
        // instead of failing.
        const QString pasta = qEnvironmentVariable("PDV_BEMAMFD_DIR");
        if (pasta.isEmpty())
            QSKIP("PDV_BEMAMFD_DIR: the test library's folder, set by the build");
        TDLLBemaMFD lib(pasta);
        QVERIFY(lib.DLLLoaded);
        // The answer reflects every argument: 7 and 5 are the lengths of the two names, and 7 *
        // 1000000 + 5 * 10000 + 2 * 1000 + (135 - 120) makes 7052015. Swapped or dropped arguments
        // would change it.
        QCOMPARE(lib.BemaGeraTxtPorCOO(QStringLiteral("abc.mfd"), QStringLiteral("x.txt"), 2, 120, 135), 7052015);
        // Only the first and last of the 21 arguments are filled. 'M' is 77 and 'B' is 66, so the
        // expected 7766 shows that both ends arrive in place; reversed, they would give 6677.
        QString ultimo = QStringLiteral("B");
        QCOMPARE(lib.BemaGeraRegistrosTipoE(QStringLiteral("MEM"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                            {}, {}, {}, {}, {}, {}, ultimo),
                 77 * 100 + 66);
        // Changing the switch loads nothing by itself that the test relies on: the next call is
        // what must find the other library missing.
        lib.MP2100 = true;
        QCOMPARE(lib.BemaGeraTxtPorCOO(QStringLiteral("a"), QStringLiteral("b"), 1, 1, 1), -1);
        // After the failed switch neither library counts as loaded, so the first one isn't used by
        // mistake in place of the other.
        QVERIFY(!lib.DLLLoaded && !lib.MP2100Loaded);
        lib.MP2100 = false;
        // Switching back must load the first library again. By the same sum as above, 1000000 +
        // 10000 + 1000 + 0 makes 1011000.
        QCOMPARE(lib.BemaGeraTxtPorCOO(QStringLiteral("a"), QStringLiteral("b"), 1, 1, 1), 1011000);
    }
};

PDV_TEST_MAIN(TstEcfProgramacao)
#include "tst_ecfprogramacao.moc"
