// The branch registration: the branch list under the settings' restriction, the save checks,
// the head office kept, the logo of the own branch and the state registry fill.
#include <registrations/cadfilial.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <platform/nfecadastro/consultacadastro.h>
#include <registrations/consultacadastro.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/paginascadastro.h>
#include <tests/support/testcertificates.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

// Exercises the branch screen, its logo dialog and its rule class against a test database and an
// emulated state registry. Before each test, init rebuilds the database with four branches: 1 the
// head office, 2 used as the own branch, 3 a CPF branch and 4 inactive. Tests reach the code at
// two levels: some click buttons and type keys on a form, others call the rules directly with a
// dataset or plain texts. Dialogs and questions are answered by replies queued in the message
// recorder before the action that opens them. The emulator and the environment outlive a single
// test, so cleanup resets them.
class TstCadFilial : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    // One emulator serves the whole class and is handed to each form. Tests load respostas, keyed
    // by inscription, and read consultas to learn how many queries were made.
    NfeConsultaCadastroEmulator m_sefaz;

    // Inserts a branch straight into the table, past the screen's checks. The city is fixed at
    // 8147, which init creates first. The code fills %1, then the four texts fill %2 to %5 in one
    // pass, so a percent sign in a name is not taken for a placeholder. Quotes are not escaped, so
    // the texts must not contain an apostrophe.
    void filial(int codigo, const QString &tipo, const QString &inf, const QString &nome, const QString &sit = "A")
    {
        m_f.exec(QStringLiteral("insert into FILIAL (FIL_COD, FIL_TIP, FIL_INF, FIL_RAZ, FIL_MUN, FIL_SIT) "
                                "values (%1, '%2', '%3', '%4', 8147, '%5')")
                     .arg(codigo)
                     .arg(tipo, inf, nome, sit));
    }
    // Walks the dataset from first to last and returns the codes in ascending order, so a
    // comparison does not depend on the list's sort order. Expected lists must therefore be
    // ascending too. The cursor is left at the end; a caller that needs a given record has to
    // locate it again.
    static QList<int> codigos(TClientDataSet &ds)
    {
        QList<int> r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.FieldByName(QStringLiteral("FIL_COD"))->AsInteger();
        std::sort(r.begin(), r.end());
        return r;
    }
    // Makes the branch the current record, the one the buttons act on. Callers verify the result,
    // because after a failed Locate the next click would act on another branch.
    bool vaiPara(TFrmCadFilial &tela, int codigo)
    {
        return tela.CDSCadastro->Locate(QStringLiteral("FIL_COD"), codigo, {});
    }

private slots:
    void initTestCase()
    {
        // Set once, ahead of the first init, so the fixture and the forms already find the data
        // root inside the test's temporary folder.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/cadfilial-data")));
    }
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Needs the data module, so it comes after monta has succeeded; a failed QVERIFY2 returns
        // from init before this point.
        RegistraTelaCadFilial(*m_f.dm, m_sefaz);
        m_f.exec(QStringLiteral("delete from FILIAL"));
        // Two cities with different MUN_IBG codes: 8147 is the one branches start with, and 8148
        // is the one the registry's answer leads to in consultaCadastro.
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_CEP, MUN_IBG) values "
                                "(8147, 'SAO PAULO', 'SP', '01000000', '3550308')"));
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_CEP, MUN_IBG) values "
                                "(8148, 'CAMPINAS', 'SP', '13000000', '3509502')"));
        filial(1, QStringLiteral("CNPJ"), QStringLiteral("11222333000181"), QStringLiteral("MATRIZ"));
        filial(2, QStringLiteral("CNPJ"), QStringLiteral("11444777000161"), QStringLiteral("LOJA DOIS"));
        filial(3, QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("LOJA TRES"));
        // The inactive branch has two uses: lista expects it to be left out, and it still takes up
        // code 4, so a new branch gets 5.
        filial(4, QStringLiteral("CNPJ"), QStringLiteral("99888777000100"), QStringLiteral("FECHADA"),
               QStringLiteral("I"));
    }
    void cleanup()
    {
        // Answers and the query count would otherwise carry over to the next test or data row, and
        // a check for exactly 0 or 1 queries would depend on the run order.
        m_sefaz.respostas.clear();
        m_sefaz.consultas = 0;
        // consultaCadastro sets this variable for the whole process, pointing into the fixture's
        // folder, so it is removed before the fixture is taken down.
        qunsetenv("PDV_USER_ROOT");
        m_f.desmonta();
    }

    void codigosRestritos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QList<int>>("codigos");
        // Empty text is valid and gives an empty list. That differs from malformed text, which
        // gives no list at all.
        QTest::newRow("vazia") << "" << true << QList<int>{};
        QTest::newRow("duas") << "2,3" << true << QList<int>{2, 3};
        QTest::newRow("com espaços") << " 2 , 3 " << true << QList<int>{2, 3};
        // One bad part rejects the whole text: 2;x does not yield a list with the 2 that could be
        // read. The same holds for 2, with its empty last part.
        QTest::newRow("ponto e vírgula") << "2;x" << false << QList<int>{};
        QTest::newRow("vírgula sobrando") << "2," << false << QList<int>{};
        QTest::newRow("negativo") << "-1" << false << QList<int>{};
        QTest::newRow("texto de SQL") << "1) or (1=1" << false << QList<int>{};
    }
    // The fetched codigos hides the helper function of that name inside this slot. The list is
    // compared only when there is one, since reading an empty optional is undefined.
    void codigosRestritos()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valida);
        QFETCH(QList<int>, codigos);
        const auto r = CadFilialRules::CodigosRestritos(texto);
        QCOMPARE(r.has_value(), valida);
        if (r)
            QCOMPARE(*r, codigos);
    }

    // What the screen lists, own branch 2; the inactive branch 4 never.
    void lista_data()
    {
        // The first parameter set to N leaves out the own branch. The restriction in rdst counts
        // only when both the second parameter and urst are S.
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<QString>("parametro2");
        QTest::addColumn<QString>("urst");
        QTest::addColumn<QString>("rdst");
        QTest::addColumn<QList<int>>("listadas");
        QTest::newRow("todas ativas") << ""
                                      << ""
                                      << "N"
                                      << "" << QList<int>{1, 2, 3};
        QTest::newRow("sem a própria") << "N"
                                       << ""
                                       << "N"
                                       << "" << QList<int>{1, 3};
        // With the restriction on and no codes given, nothing is listed; an empty restriction does
        // not mean all branches.
        QTest::newRow("restrição vazia") << ""
                                         << "S"
                                         << "S"
                                         << "" << QList<int>{};
        QTest::newRow("restrição 2,3") << ""
                                       << "S"
                                       << "S"
                                       << "2,3" << QList<int>{2, 3};
        // Both conditions apply together: the restriction allows 2 and 3, the own branch 2 is
        // taken out, and 3 remains.
        QTest::newRow("restrição e sem a própria") << "N"
                                                   << "S"
                                                   << "S"
                                                   << "2,3" << QList<int>{3};
        // Text that CodigosRestritos rejects closes the list. Falling back to no restriction would
        // show branches 1, 2 and 3 here.
        QTest::newRow("restrição malformada") << ""
                                              << "S"
                                              << "S"
                                              << "2;x" << QList<int>{};
        QTest::newRow("restrição com SQL") << ""
                                           << "S"
                                           << "S"
                                           << "1) or (1=1" << QList<int>{};
        // Naming branch 4 in the restriction does not bring it back: the restriction narrows the
        // active branches and cannot add to them.
        QTest::newRow("inativa pedida") << ""
                                        << "S"
                                        << "S"
                                        << "4" << QList<int>{};
        // This row and the next turn off one of the two switches each. The code 2 in rdst is then
        // ignored and the three active branches appear.
        QTest::newRow("ajuste desligado") << ""
                                          << "S"
                                          << "N"
                                          << "2" << QList<int>{1, 2, 3};
        QTest::newRow("tela sem restrição") << ""
                                            << ""
                                            << "S"
                                            << "2" << QList<int>{1, 2, 3};
    }
    void lista()
    {
        QFETCH(QString, parametro);
        QFETCH(QString, parametro2);
        QFETCH(QString, urst);
        QFETCH(QString, rdst);
        QFETCH(QList<int>, listadas);
        // PRS_COD 2 makes branch 2 the own one. The settings are written before the form is built,
        // because the list is already open when the constructor returns.
        m_f.propriedades(
            {{QStringLiteral("PRS_COD"), 2}, {QStringLiteral("PRS_URST"), urst}, {QStringLiteral("PRS_RDST"), rdst}});
        MessageRecorder rec;
        TFrmCadFilial tela(nullptr, *m_f.dm, m_sefaz, false, parametro, parametro2);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // Several rows expect an empty list, so the dataset must be proved open first; a closed
        // one should not pass for a list without branches.
        QVERIFY(tela.CDSCadastro->Active());
        QCOMPARE(codigos(*tela.CDSCadastro), listadas);
    }

    // The save checks on a new branch in São Paulo.
    void gravacao_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inf");
        QTest::addColumn<QString>("ie");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem inscrição") << "CNPJ"
                                       << ""
                                       << ""
                                       << "Favor Informar Inscrição!"
                                       << "DBEInscricao";
        // The number is typed with its mask while branch 2 holds 11444777000161, so the duplicate
        // is found only if the comparison ignores the punctuation.
        QTest::newRow("inscrição de outra") << "CNPJ"
                                            << "11.444.777/0001-61"
                                            << ""
                                            << "Inscrição Já Cadastrada!"
                                            << "DBEInscricao";
        // Type and number together identify a branch. The digits are those of branch 2, but under
        // CEI they clash with nothing and the save check passes.
        QTest::newRow("mesmo número, outro tipo") << "CEI"
                                                  << "11444777000161"
                                                  << ""
                                                  << ""
                                                  << "";
        QTest::newRow("IE inválida") << "CNPJ"
                                     << "45997418000153"
                                     << "123"
                                     << "Inscrição Inválida para SP"
                                     << "DBEInscricaoEstadual";
        // The state inscription is checked for a CPF holder as well, with the same message and
        // focus as for a CNPJ.
        QTest::newRow("CPF com IE inválida") << "CPF"
                                             << "11144477735"
                                             << "123"
                                             << "Inscrição Inválida para SP"
                                             << "DBEInscricaoEstadual";
        // The word ISENTO is accepted in place of a number, where 123 with the same CNPJ is
        // refused.
        QTest::newRow("isento") << "CNPJ"
                                << "45997418000153"
                                << "ISENTO"
                                << ""
                                << "";
    }
    void gravacao()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, inf);
        QFETCH(QString, ie);
        QFETCH(QString, texto);
        QFETCH(QString, foco);
        MessageRecorder rec;
        TFrmCadFilial tela(nullptr, *m_f.dm, m_sefaz, false);
        tela.show();
        tela.BtnInclui->click();
        TClientDataSet &ds = *tela.CDSCadastro;
        // Codes 1 to 4 are taken, the inactive one included, so the insert proposes 5. These
        // defaults are read before the test row overwrites the type.
        QCOMPARE(ds.FieldByName(QStringLiteral("FIL_COD"))->AsInteger(), 5);
        QCOMPARE(ds.FieldByName(QStringLiteral("FIL_TIP"))->AsString(), QStringLiteral("CNPJ"));
        QCOMPARE(ds.FieldByName(QStringLiteral("FIL_CMPF"))->AsString(), QStringLiteral("N"));
        QCOMPARE(ds.FieldByName(QStringLiteral("FIL_TIPE"))->AsString(), QStringLiteral("N"));
        ds.FieldByName(QStringLiteral("FIL_TIP"))->SetAsString(tipo);
        ds.FieldByName(QStringLiteral("FIL_INF"))->SetAsString(inf);
        ds.FieldByName(QStringLiteral("FIL_INE"))->SetAsString(ie);
        ds.FieldByName(QStringLiteral("FIL_MUN"))->SetAsInteger(8147);
        // Run once the city is set, as on leaving that field in the screen. City 8147 belongs to
        // SP, the state named in the expected message.
        QVERIFY(tela.Regras().SaiMunicipio(ds));
        // The check is called directly and nothing is saved. No result means the record may be
        // written; otherwise texto is the message and foco the name of the control to return to.
        const auto r = tela.Regras().ValidaGravacao(ds, true);
        QCOMPARE(r ? r->texto : QString(), texto);
        QCOMPARE(r ? r->foco : QString(), foco);
    }

    // A branch typed and saved through the screen keeps the digits of its CNPJ and its defaults.
    void gravaPelaTela()
    {
        MessageRecorder rec;
        TFrmCadFilial tela(nullptr, *m_f.dm, m_sefaz, false);
        tela.show();
        tela.BtnInclui->click();
        // On an insert the code and the header are open for typing, unlike the header of the head
        // office in matriz.
        QVERIFY(tela.DBECodigo->isEnabled());
        QVERIFY(tela.PnlCabecalho->isEnabled());
        TClientDataSet &ds = *tela.CDSCadastro;
        // Entered with the mask; the stored value expected below has only the 14 digits.
        ds.FieldByName(QStringLiteral("FIL_INF"))->SetAsString(QStringLiteral("45.997.418/0001-53"));
        QTest::keyClicks(tela.DBERazao, QStringLiteral("loja cinco"));
        ds.FieldByName(QStringLiteral("FIL_MUN"))->SetAsInteger(8147);
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(ds.State(), dsBrowse);
        // In SQL, joining a null makes the whole text null, so this one comparison also proves
        // that all six columns were filled. The type, the two N flags and the A come from the
        // insert's defaults, as the test sets none of them.
        QCOMPARE(
            m_f.scalar(QStringLiteral("select FIL_TIP || '/' || FIL_INF || '/' || FIL_RAZ || '/' || FIL_CMPF || '/' "
                                      "|| FIL_TIPE || '/' || FIL_SIT from FILIAL where FIL_COD = 5"))
                .toString(),
            QStringLiteral("CNPJ/45997418000153/LOJA CINCO/N/N/A"));
    }

    // Leaving an inscription that does not check keeps the number and tells why.
    void saidaInscricao_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inf");
        QTest::addColumn<QString>("texto");
        // This is the head office's number with the last check digit changed from 1 to 0, so only
        // the check digit calculation can refuse it.
        QTest::newRow("CNPJ inválido") << "CNPJ"
                                       << "11222333000180"
                                       << "CNPJ Incorreto. Favor Verificar !";
        QTest::newRow("CPF inválido") << "CPF"
                                      << "12345678900"
                                      << "CPF Incorreto. Favor Verificar !";
        QTest::newRow("CEI não se verifica") << "CEI"
                                             << "123"
                                             << "";
        // An empty number passes when the field is left, so the user can move on; the save check
        // is what demands it, as the first row of gravacao shows.
        QTest::newRow("vazia") << "CNPJ"
                               << ""
                               << "";
    }
    void saidaInscricao()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, inf);
        QFETCH(QString, texto);
        // A static rule that takes plain texts, so no form or dataset is needed. A failed result
        // carries the message, and a good one is compared as empty text.
        const Result<bool> r = CadFilialRules::SaiInscricao(tipo, inf);
        QCOMPARE(r ? QString() : r.message(), texto);
    }

    // Code 1 is neither deleted nor changed in its names, inscription or address; another
    // branch goes through the confirmed delete.
    void matriz()
    {
        MessageRecorder rec;
        TFrmCadFilial tela(nullptr, *m_f.dm, m_sefaz, false);
        tela.show();
        QVERIFY(vaiPara(tela, 1));
        tela.BtnExclui->click();
        // The whole list is compared: the refusal must be the one message shown, with no
        // confirmation question before it.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Empresa Matriz Não Pode Ser Excluída!")});
        QCOMPARE(m_f.conta(QStringLiteral("FILIAL"), QStringLiteral("FIL_COD = 1")), 1);

        tela.BtnAltera->click();
        // The head office can still be edited. The lock covers the header and the address, while
        // taxation and movement control stay open.
        QCOMPARE(tela.CDSCadastro->State(), dsEdit);
        QVERIFY(!tela.PnlCabecalho->isEnabled());
        QVERIFY(!tela.DBEEndereco->isEnabled());
        QVERIFY(tela.DBCTributacao->isEnabled());
        QVERIFY(tela.DBCControlaMovimento->isEnabled());
        // Leaves edit mode before the move to branch 2, so that no edit is pending when the record
        // changes.
        tela.BtnCancela->click();

        QVERIFY(vaiPara(tela, 2));
        tela.BtnAltera->click();
        // The same controls are open again on branch 2, which shows that the lock follows the
        // current record and does not stay on after the head office.
        QVERIFY(tela.PnlCabecalho->isEnabled());
        QVERIFY(tela.DBEEndereco->isEnabled());
        tela.BtnCancela->click();

        rec.clear();
        // Set only now, so the Yes answers the confirmation for branch 3 and had no part in the
        // head office's refusal above.
        rec.setDefaultReply(MessageReply::Yes);
        QVERIFY(vaiPara(tela, 3));
        tela.BtnExclui->click();
        QCOMPARE(m_f.conta(QStringLiteral("FILIAL"), QStringLiteral("FIL_COD = 3")), 0);
    }

    // F7 only on the own branch; one logo at a time, deleted after confirmation.
    void logo()
    {
        m_f.propriedades({{QStringLiteral("PRS_COD"), 2}});
        MessageRecorder rec;
        TFrmCadFilial tela(nullptr, *m_f.dm, m_sefaz, false);
        tela.show();
        QVERIFY(vaiPara(tela, 1));
        // The button follows the current record and the dataset's state: off on branch 1, on for
        // the own branch 2, off while that is being edited, and on again after the cancel.
        QVERIFY(!tela.BtnLogo->isEnabled());
        QVERIFY(vaiPara(tela, 2));
        QVERIFY(tela.BtnLogo->isEnabled());
        tela.BtnAltera->click();
        QVERIFY(!tela.BtnLogo->isEnabled());
        tela.BtnCancela->click();
        QVERIFY(tela.BtnLogo->isEnabled());
        // F7 opens the dialog on the own branch only.
        QStringList abertos;
        // Stands in for the user in an opened dialog: it notes the dialog's name and closes it as
        // rejected. It refers to abertos, which must therefore outlive each queued use.
        const auto anota = [&abertos](QDialog *d) {
            abertos << d->objectName();
            return int(QDialog::Rejected);
        };
        rec.queueForm(anota);
        QTest::keyClick(&tela, Qt::Key_F7);
        QCOMPARE(abertos, QStringList{QStringLiteral("FrmCadFilialLogo")});
        QVERIFY(vaiPara(tela, 1));
        // A handler is queued here too, so a dialog wrongly opened on branch 1 would be noted and
        // make the count 2. The count has to stay at 1.
        rec.queueForm(anota);
        QTest::keyClick(&tela, Qt::Key_F7);
        QCOMPARE(abertos.size(), 1);
        QVERIFY(vaiPara(tela, 2));

        const QString arquivo = m_f.dir->filePath(QStringLiteral("logo.jpg"));
        QImage imagem(8, 8, QImage::Format_RGB32);
        imagem.fill(Qt::red);
        QVERIFY(imagem.save(arquivo, "JPG"));

        // Built directly for branch 2, apart from the one F7 opens, so the test can inspect its
        // buttons between keys.
        TFrmCadFilialLogo dialogo(nullptr, *m_f.dm, 2);
        // Replaces the file choice with a fixed path; F2 can then run to its end without waiting
        // for a user.
        dialogo.EscolheArquivo = [arquivo](QWidget *) { return arquivo; };
        QVERIFY(!dialogo.TemLogo());
        QVERIFY(dialogo.BtnInclui->isEnabled());
        QVERIFY(!dialogo.BtnExclui->isEnabled());
        QTest::keyClick(&dialogo, Qt::Key_F2);
        QVERIFY(dialogo.TemLogo());
        // The buttons swap roles once a logo is stored: including is off and deleting is on. A new
        // logo can go in only after the old one is deleted.
        QVERIFY(!dialogo.BtnInclui->isEnabled());
        QVERIFY(dialogo.BtnExclui->isEnabled());
        // Asks the database itself, since TemLogo alone would not prove that the image was written
        // to the branch.
        QVERIFY(m_f.scalar(QStringLiteral("select octet_length(FIL_LGM) from FILIAL where FIL_COD = 2")).toInt() > 0);

        // A second logo is refused by the rules too, not only by the disabled button.
        const Result<bool> outra = tela.Regras().GravaLogo(2, QByteArray("x"));
        QVERIFY(!outra);

        // The reply must be queued before the key, as the question is answered while F4 is being
        // handled. No keeps the logo; the same key with Yes removes it.
        rec.queueReply(MessageReply::No);
        QTest::keyClick(&dialogo, Qt::Key_F4);
        QVERIFY(dialogo.TemLogo());
        rec.queueReply(MessageReply::Yes);
        QTest::keyClick(&dialogo, Qt::Key_F4);
        QVERIFY(rec.texts().contains(QStringLiteral("Confirma a Exclusão?")));
        QVERIFY(!dialogo.TemLogo());
        // Deleting sets the column to null instead of leaving an empty image behind.
        QVERIFY(m_f.scalar(QStringLiteral("select FIL_LGM from FILIAL where FIL_COD = 2")).isNull());
        QVERIFY(dialogo.BtnInclui->isEnabled());
    }

    // The state registry fills the branch through the issuer's certificate; without one in
    // the store nothing is filled and the reason is shown.
    void consultaCadastro_data()
    {
        QTest::addColumn<bool>("comCertificado");
        QTest::newRow("certificado na pasta") << true;
        QTest::newRow("certificado ausente") << false;
    }
    void consultaCadastro()
    {
        QFETCH(bool, comCertificado);
        const QString pasta = m_f.dir->filePath(QStringLiteral("user/AppData/Roaming/Zelto/Certificados"));
        QVERIFY(QDir().mkpath(pasta));
        // Set before the form is built. The certificate folder lies under this root, so the search
        // sees just what the test puts there.
        qputenv("PDV_USER_ROOT", QFile::encodeName(m_f.dir->filePath(QStringLiteral("user"))));
        if (comCertificado) {
            QString erro;
            QVERIFY2(TestSupport::makePkcs12(pasta, QStringLiteral("loja"), QStringLiteral("LOJA"),
                                             QStringLiteral("1234"), &erro),
                     qPrintable(erro));
        }
        // Inserted in both runs, so the rows differ only in the certificate file. Its DOF_CER is
        // loja, the name given to that file, and the expiry is counted 30 days from the current
        // date, so the test does not go stale.
        m_f.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_CER, DOF_DTV, DOF_MUN) values "
                                "(1, '11222333000181', 'loja', dateadd(30 day to current_date), 8147)"));
        NfeConsultaCadastroEmulator &sefaz = m_sefaz;
        // The key is the CNPJ entered on the form below. The answer's city differs from the
        // starting one and its postal code has a hyphen, so the test can see both being converted.
        sefaz.respostas.insert(QStringLiteral("45997418000153"),
                               NfeConsultaCadastroEmulator::respostaUmaOcorrencia(
                                   {{QStringLiteral("IE"), QStringLiteral("244888111110")},
                                    {QStringLiteral("CNPJ"), QStringLiteral("45997418000153")},
                                    {QStringLiteral("xNome"), QStringLiteral("LOJA CINCO LTDA")},
                                    {QStringLiteral("xFant"), QStringLiteral("CINCO")},
                                    {QStringLiteral("xLgr"), QStringLiteral("RUA DAS FLORES")},
                                    {QStringLiteral("nro"), QStringLiteral("120")},
                                    {QStringLiteral("xBairro"), QStringLiteral("CENTRO")},
                                    {QStringLiteral("cMun"), QStringLiteral("3509502")},
                                    {QStringLiteral("xMun"), QStringLiteral("CAMPINAS")},
                                    {QStringLiteral("CEP"), QStringLiteral("13010-000")}},
                                   QStringLiteral("SP")));
        MessageRecorder rec;
        rec.queueForm(QDialog::Rejected);
        TFrmCadFilial tela(nullptr, *m_f.dm, m_sefaz, false);
        tela.show();
        tela.BtnInclui->click();
        TClientDataSet &ds = *tela.CDSCadastro;
        ds.FieldByName(QStringLiteral("FIL_INF"))->SetAsString(QStringLiteral("45997418000153"));
        ds.FieldByName(QStringLiteral("FIL_MUN"))->SetAsInteger(8147);
        // Starts the branch in São Paulo, so the later 8148 can only come from the registry's
        // answer and, in the other run, 8147 shows that nothing was overwritten.
        QVERIFY(tela.Regras().SaiMunicipio(ds));
        tela.BtnConsultaSituacao->click();
        const auto campo = [&ds](const char *c) { return ds.FieldByName(QLatin1String(c))->AsString(); };
        if (comCertificado) {
            QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
            QCOMPARE(sefaz.consultas, 1);
            QCOMPARE(campo("FIL_INE"), QStringLiteral("244888111110"));
            QCOMPARE(campo("FIL_RAZ"), QStringLiteral("LOJA CINCO LTDA"));
            QCOMPARE(campo("FIL_NMF"), QStringLiteral("CINCO"));
            // The answer brings cMun 3509502, which matches MUN_IBG of city 8148. The branch
            // stores that internal code, and the city's name follows it.
            QCOMPARE(campo("FIL_MUN"), QStringLiteral("8148"));
            QCOMPARE(campo("MUN_NOM"), QStringLiteral("CAMPINAS"));
            QCOMPARE(campo("FIL_END"), QStringLiteral("RUA DAS FLORES"));
            QCOMPARE(campo("FIL_NRO"), QStringLiteral("120"));
            QCOMPARE(campo("FIL_BAI"), QStringLiteral("CENTRO"));
            // 13010-000 in the answer is stored as 13010000, digits only.
            QCOMPARE(campo("FIL_CEP"), QStringLiteral("13010000"));
        } else {
            // Without a certificate the search stops before any query is made, and the one message
            // gives the reason.
            QCOMPARE(sefaz.consultas, 0);
            QCOMPARE(rec.texts(),
                     QStringList{QStringLiteral("Nenhum Certificado Válido Encontrado para a Consulta Cadastral!")});
            QCOMPARE(campo("FIL_RAZ"), QString());
            QCOMPARE(campo("FIL_INE"), QString());
            QCOMPARE(campo("FIL_MUN"), QStringLiteral("8147"));
        }
    }

    // The state registry screen's inscription is kept with digits only, the area code next.
    void consultaSintegra()
    {
        MessageRecorder rec;
        // Runs while the click on the registry button is still in progress, so it is queued first.
        // The cast gives null for any other dialog, which is then rejected, and the inscription
        // check below would fail.
        rec.queueForm([](QDialog *d) {
            auto *c = qobject_cast<TFrmConSintegra *>(d);
            if (!c)
                return int(QDialog::Rejected);
            // Puts a prepared page into the source field and calls the step that reads it, so no
            // real site is contacted. The save button comes last, once the inscription has been
            // extracted.
            c->MemoCodFonte->setPlainText(
                QString::fromUtf8(PaginasCadastro::sintegraSP(QStringLiteral("110.042.490.114"))));
            c->AposObterCodigoFonte();
            c->BtnGrava->click();
            return int(QDialog::Accepted);
        });
        TFrmCadFilial tela(nullptr, *m_f.dm, m_sefaz, false);
        tela.show();
        tela.BtnInclui->click();
        TClientDataSet &ds = *tela.CDSCadastro;
        ds.FieldByName(QStringLiteral("FIL_INF"))->SetAsString(QStringLiteral("45997418000153"));
        // The state is set by hand, as this test chooses no city and does not run SaiMunicipio.
        ds.FieldByName(QStringLiteral("MUN_EST"))->SetAsString(QStringLiteral("SP"));
        tela.BtnConsultaSintegra->click();
        QCOMPARE(ds.FieldByName(QStringLiteral("FIL_INE"))->AsString(), QStringLiteral("110042490114"));
        // Asks the form for its own focus widget, which Qt remembers even when the window is not
        // the active one, so the check does not depend on the desktop.
        QCOMPARE(tela.focusWidget(), tela.DBEDDD);
    }
};

PDV_TEST_MAIN(TstCadFilial)
#include "tst_cadfilial.moc"
