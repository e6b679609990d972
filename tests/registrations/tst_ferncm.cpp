// The NCM screen and the NCM replacement tool offscreen on a copy of the upgraded database: a
// withdrawn code replaced on every product, the codes only the look-up confirmed, the picker
// cancelled leaving nothing behind, the NCM code check and the CEST picker's caption.
#include <registrations/ferncm.h>
#include <registrations/fiscalcodes.h>

#include <core/clientdataset.h>
#include <core/validators.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <tests/support/testmain.h>

// Drives the fiscal screens as an operator would, by keys and clicks, then checks the boxes shown
// and the rows left in the database. The fixture is mounted once for the whole class, so changes
// outlive the test that made them: init() restores only the products and three NCM codes, and each
// test clears the other tables it counts. MessageRecorder stands in for the operator's answers and
// must exist before a screen can ask something.
class TstFerNcm : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    // Held for the life of the class because the directory is removed when this object is
    // destroyed, and the data root points into it.
    std::unique_ptr<QTemporaryDir> m_dados;

private slots:
    void initTestCase()
    {
        m_dados = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/ferncm-dados-XXXXXX"));
        // Set before the fixture is mounted, so that whatever it sets up already sees this
        // directory.
        qputenv("PDV_DATA_ROOT", m_dados->path().toUtf8());
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        // Every product goes, so the counts of the tests depend only on the four inserted below.
        m_f.exec(QStringLiteral("delete from PRODUTO"));
        // The codes are removed first because a previous run of init() has already inserted them.
        m_f.exec(QStringLiteral("delete from NCM where NCM_COD in ('12345678', '87654321', '11112222')"));
        m_f.exec(QStringLiteral("insert into NCM (NCM_COD, NCM_NOM, NCM_SIT) values ('12345678', 'RETIRADO', 'I')"));
        m_f.exec(QStringLiteral("insert into NCM (NCM_COD, NCM_NOM, NCM_SIT) values ('87654321', 'VIGENTE', 'A')"));
        m_f.exec(QStringLiteral("insert into NCM (NCM_COD, NCM_NOM, NCM_SIT) values ('11112222', 'OUTRO RETIRADO', 'I')"));
        // Three products on one withdrawn code and one on another: a replacement of 12345678 must
        // move exactly three and leave the fourth alone.
        for (int i = 1; i <= 3; ++i)
            m_f.produto(i, QStringLiteral("PRO_CFI"), QStringLiteral("'12345678'"));
        m_f.produto(4, QStringLiteral("PRO_CFI"), QStringLiteral("'11112222'"));
    }

    void substituiCodigoDaLista()
    {
        MessageRecorder rec;
        TFrmFerNCM tela(nullptr, *m_f.dm);
        tela.show();
        // One row for each withdrawn code in use, 12345678 and 11112222. The active 87654321 is
        // not offered for replacement.
        QCOMPARE(tela.CDSNcm->RecordCount(), 2);
        // The current row of the list is the code to be replaced, so the cursor has to be placed
        // before confirming.
        QVERIFY(tela.CDSNcm->Locate(QStringLiteral("NCM_COD"), QStringLiteral("12345678")));
        QCOMPARE(tela.CDSNcm->FieldByName(QStringLiteral("ITENS"))->AsInteger(), 3);
        QTest::keyClicks(tela.EdtNcmNovo, QStringLiteral("87654321"));
        // Typing alone does not end the edit while the focus stays in the field. The signal is
        // emitted by hand to start the look-up that confirms the code and fills the label.
        emit tela.EdtNcmNovo->editingFinished();
        QCOMPARE(tela.LblNcmNovo->text(), QStringLiteral("VIGENTE"));
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{QStringLiteral("Atualização Realizada com Sucesso!")});
        QCOMPARE(m_f.conta(QStringLiteral("PRODUTO"), QStringLiteral("PRO_CFI = '87654321'")), 3);
        QCOMPARE(m_f.conta(QStringLiteral("PRODUTO"), QStringLiteral("PRO_CFI = '11112222'")), 1);
        // The list is read again after the replacement: 12345678 has no products left and drops
        // out, which leaves 2 - 1 = 1.
        QCOMPARE(tela.CDSNcm->RecordCount(), 1);
        QVERIFY(tela.EdtNcmNovo->text().isEmpty());
    }

    // A new code that is not active goes to the picker; cancelled, nothing typed survives and
    // nothing is replaced.
    void codigosSoConfirmados()
    {
        MessageRecorder rec;
        // One cancelled picker for each of the two fields tried below; the replies are used up in
        // order.
        rec.queueForm(int(QDialog::Rejected));
        rec.queueForm(int(QDialog::Rejected));
        TFrmFerNCM tela(nullptr, *m_f.dm);
        tela.show();
        // 11112222 exists but has situation 'I', so existing in the table is not enough to be
        // accepted as the new code.
        QTest::keyClicks(tela.EdtNcmNovo, QStringLiteral("11112222"));
        emit tela.EdtNcmNovo->editingFinished();
        QVERIFY(tela.EdtNcmNovo->text().isEmpty());
        // The option is switched on before anything is typed into EdtNcmPesquisa, the field that
        // goes with it.
        tela.ChkPesquisa->setChecked(true);
        QTest::keyClicks(tela.EdtNcmPesquisa, QStringLiteral("99999999"));
        emit tela.EdtNcmPesquisa->editingFinished();
        QVERIFY(tela.EdtNcmPesquisa->text().isEmpty());
        QCOMPARE(rec.texts(MessageKind::Form).size(), 2);
        // Typed after the look-up, never confirmed.
        tela.EdtNcmNovo->setText(QStringLiteral("87654321"));
        // The text was set without ending the edit, so no look-up ran. The refusal shows that the
        // tool goes by the confirmed code and not by what the field displays.
        tela.BtnConfirmaClick();
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{QStringLiteral("Favor definir o novo NCM!")});
        QCOMPARE(m_f.conta(QStringLiteral("PRODUTO"), QStringLiteral("PRO_CFI = '12345678'")), 3);
    }

    void telaNcm()
    {
        MessageRecorder rec;
        TFrmCadNCM tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("NCM_COD"), QStringLiteral("87654321")));
        // On opening, the screen lists active codes only, so the withdrawn one cannot be located
        // although init() inserted it.
        QVERIFY(!tela.CDSCadastro->Locate(QStringLiteral("NCM_COD"), QStringLiteral("12345678")));
        QVERIFY(!tela.BtnInclui->isEnabled());
        // The flag lives in the data module shared by all tests of the class, which is why it is
        // put back to false below. The screen takes notice of it only when the consultation runs
        // again.
        m_f.dm->pUsuarioZelto = true;
        tela.BtnConsulta->click();
        QVERIFY(tela.BtnInclui->isEnabled());
        tela.BtnInclui->click();
        // Four digits are the case between the two accepted lengths, 2 and 8.
        tela.CDSCadastro->FieldByName(QStringLiteral("NCM_COD"))->SetAsString(QStringLiteral("6109"));
        tela.CDSCadastro->FieldByName(QStringLiteral("NCM_NOM"))->SetAsString(QStringLiteral("CAMISETAS"));
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Permitido cadastrar NCM com 2 ou 8 dígitos, favor verificar!")});
        // A refused save keeps the record in insertion, so the operator can correct the code
        // without typing everything again. The test cancels it before going on.
        QCOMPARE(tela.CDSCadastro->State(), dsInsert);
        tela.CDSCadastro->Cancel();
        m_f.dm->pUsuarioZelto = false;
        // "Atualiza Inativos" opens the tool.
        rec.clear();
        // Clearing the recorder drops the earlier notice, so the count of one below is the tool's
        // window alone.
        rec.queueForm(int(QDialog::Rejected));
        tela.BtnAtualizaInativos->click();
        QCOMPARE(rec.shown().size(), 1);
        QCOMPARE(rec.shown().first().title, QStringLiteral("FrmFerNCM"));
    }

    // The system's fiscal information (under 100) is never deleted; a new one starts at 100.
    void informacaoFiscal()
    {
        m_f.exec(QStringLiteral("delete from TABINFOFISCAL"));
        // Code 60 lies under the limit of 100, which makes it a system row for the deletion, the
        // editing and the numbering below.
        m_f.exec(QStringLiteral("insert into TABINFOFISCAL (TIF_COD, TIF_DES) values (60, 'DO SISTEMA')"));
        MessageRecorder rec;
        // Questions are answered with yes, so the row survives because of the rule and not because
        // a confirmation was declined.
        rec.setDefaultReply(MessageReply::Yes);
        TFrmCadInformacaoFiscal tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnExclui->click();
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{QStringLiteral("Observação fiscal não permitido excluir")});
        QCOMPARE(m_f.conta(QStringLiteral("TABINFOFISCAL")), 1);
        tela.BtnAltera->click();
        // A system row may be opened for editing but its state stays locked, while a new row has
        // the field free.
        QVERIFY(!tela.DBEEstado->isEnabled());
        tela.CDSCadastro->Cancel();
        rec.clear();
        tela.BtnInclui->click();
        // The highest code in the table is 60, yet the next is 100 and not 61: the numbering of
        // new rows skips the system's range.
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("TIF_COD"))->AsInteger(), 100);
        QVERIFY(tela.DBEEstado->isEnabled());
        // Typed with quotation marks to show that saving strips them: ICMS "DIFERIDO" is stored as
        // ICMS DIFERIDO.
        QTest::keyClicks(tela.DBEDescricao, QStringLiteral("ICMS \"DIFERIDO\""));
        tela.BtnGrava->click();
        // An empty state only raises a question, and the default yes lets the save go on.
        QCOMPARE(rec.texts(MessageKind::Confirmation),
                 QStringList{QStringLiteral("O campo estado não foi informado, deseja prosseguir?.")});
        QCOMPARE(m_f.scalar(QStringLiteral("select TIF_DES from TABINFOFISCAL where TIF_COD = 100")).toString(),
                 QStringLiteral("ICMS DIFERIDO"));
    }

    void inscricaoST_data()
    {
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<bool>("bibliotecaDanificada");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("isento") << "ISENTO" << false << "Inscrição estadual inválida!";
        // Differs from the valid number in its last digit only. For São Paulo the first eleven
        // digits, weighted 3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2, add up to 125, and 125 mod 11 is 4:
        // 110042490114 passes and 110042490115 does not.
        QTest::newRow("dígito errado") << "110042490115" << false << "Inscrição estadual inválida!";
        QTest::newRow("válida") << "110042490114" << false << "";
        QTest::newRow("biblioteca que não carrega") << "110042490114" << true
                                                    << "Não foi possível validar a inscrição estadual!\r"
                                                       "Função Teste de Inscrição Estadual Não Encontrada !";
    }
    void inscricaoST()
    {
        QFETCH(QString, inscricao);
        QFETCH(bool, bibliotecaDanificada);
        QFETCH(QString, mensagem);
        // Each row starts without a library file, and the first three still get a verdict. Only a
        // file that is present but cannot be loaded leads to the fourth row's message.
        QFile::remove(inscricaoEstadualLibraryPath());
        if (bibliotecaDanificada) {
            QDir().mkpath(QFileInfo(inscricaoEstadualLibraryPath()).absolutePath());
            QFile f(inscricaoEstadualLibraryPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Plain text where a library is expected makes the loading fail. The file is closed at
            // the end of this block, so its content is on disk before the screen needs it.
            f.write("não é uma biblioteca");
        }
        m_f.exec(QStringLiteral("delete from FILIALINSCRICAOST"));
        // Works whether or not the state is already in the database copy, and fixes the name the
        // label must show.
        m_f.exec(QStringLiteral("update or insert into ESTADO (EST_SIG, EST_NOM) values ('SP', 'SAO PAULO') matching (EST_SIG)"));
        MessageRecorder rec;
        TFrmCadInscricaoST tela(nullptr, *m_f.dm, false, QStringLiteral("11222333000181"));
        tela.show();
        QCOMPARE(tela.windowTitle(), QStringLiteral("Inscrições ST - CNPJ 11222333000181"));
        tela.BtnInclui->click();
        QTest::keyClicks(tela.DBEEstado, QStringLiteral("SP"));
        emit tela.DBEEstado->editingFinished();
        QCOMPARE(tela.LblEstado->text(), QStringLiteral("SAO PAULO"));
        QTest::keyClicks(tela.DBEInscricao, inscricao);
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        // The CNPJ given to the window is stored with the row, and a refused registration must
        // leave no row at all.
        QCOMPARE(m_f.conta(QStringLiteral("FILIALINSCRICAOST"), QStringLiteral("FST_INF = '11222333000181'")),
                 mensagem.isEmpty() ? 1 : 0);
        // The damaged file must not stay behind, where other tests would find it.
        QFile::remove(inscricaoEstadualLibraryPath());
    }

    void tabelasSimples()
    {
        MessageRecorder rec;
        m_f.exec(QStringLiteral("delete from NATUREZAOPERACAO"));
        m_f.exec(QStringLiteral("insert into NATUREZAOPERACAO (NOP_COD, NOP_NOM) values (4, 'VENDA')"));
        {
            TFrmCadNaturezaOperacao tela(nullptr, *m_f.dm, false);
            tela.show();
            QVERIFY(tela.PnlBotao->isVisible());
            tela.BtnInclui->click();
            // The proposed code is one above the highest in the table: 4 gives 5.
            QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("NOP_COD"))->AsInteger(), 5);
            QTest::keyClicks(tela.DBENome, QStringLiteral("REMESSA"));
            tela.BtnGrava->click();
            QCOMPARE(m_f.conta(QStringLiteral("NATUREZAOPERACAO")), 2);
        }
        // The property is changed between two windows, each in its own scope, so the second is
        // built with the new value. With PRS_OFF at "N" the button panel is hidden; the empty set
        // afterwards undoes this for the tests that follow.
        m_f.propriedades({{QStringLiteral("PRS_OFF"), QStringLiteral("N")}});
        {
            TFrmCadNaturezaOperacao tela(nullptr, *m_f.dm, false);
            tela.show();
            QVERIFY(!tela.PnlBotao->isVisible());
        }
        m_f.propriedades({});
        m_f.exec(QStringLiteral("update or insert into MODFISCAL (MDF_COD, MDF_NOM) values ('55', 'NF-E') matching (MDF_COD)"));
        TFrmCadModFiscal modelo(nullptr, *m_f.dm, false);
        modelo.show();
        modelo.BtnInclui->click();
        // The same key as the row ensured above. The duplicate has to be caught with a plain
        // notice, and the empty error list checks that no error box comes with it.
        modelo.CDSCadastro->FieldByName(QStringLiteral("MDF_COD"))->SetAsString(QStringLiteral("55"));
        modelo.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Código do modelo de documento fiscal já cadastrado!")});
        QCOMPARE(rec.texts(MessageKind::Error), QStringList());
    }

    void cest()
    {
        m_f.exec(QStringLiteral("delete from CEST"));
        m_f.exec(QStringLiteral("insert into CEST (CES_COD, CES_NCM, CES_DES) values ('2803800', '6109', 'VESTUARIO')"));
        MessageRecorder rec;
        // The window receives the full eight digits while the table holds only the prefix 6109; it
        // must still list that row. The caption groups the digits as four, two and two.
        TFrmCadCEST tela(nullptr, *m_f.dm, true, QStringLiteral("61091000"));
        tela.show();
        QCOMPARE(tela.windowTitle(), QStringLiteral("CEST - NCM 6109.10.00"));
        QCOMPARE(tela.CDSCadastro->RecordCount(), 1);
        QVERIFY(!tela.PnlBotao->isVisible());
    }
};

PDV_TEST_MAIN(TstFerNcm)
#include "tst_ferncm.moc"
