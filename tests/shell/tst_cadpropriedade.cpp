// The station settings screen offscreen: "Cancela" with Yes leaves the station file as it was,
// closing writes it, "Localiza Impressora" tries the ports in order; and its rules' tables.
#include <shell/cadpropriedade.h>
#include <shell/cadpropriedade_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <fiscal/ecf/dm_ecf.h>
#include <platform/cheque/impressoracheque.h>
#include <tests/support/conflitoinjetado.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>

// Every test, and every row of a table, gets a fresh folder, station file, data module and ECF
// station from init, so nothing carries over. The screen tests build the form without a database,
// find its controls by object name and compare them, the station file or the recorded messages
// with the expected values. The others call CadPropriedadeRules directly, and the last one works
// on a database copy of its own.
class TstCadPropriedade : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The station file. The screen and the ECF station are given the same path, so both work on
    // what init wrote.
    QString m_ini;
    // The exact bytes init wrote, line ends included, against which "untouched" is judged.
    QByteArray m_original;
    std::unique_ptr<TFrmDM> m_dm;
    // Built on the data module's ECF and declared after m_dm, so it goes first even without
    // cleanup.
    std::unique_ptr<EcfStation> m_estacao;

    // Returns the raw bytes, so rewriting the same values in another order or with other line ends
    // counts as a change. An unreadable file gives an empty array, which does not match the
    // original.
    QByteArray conteudo() const
    {
        QFile f(m_ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/cadprop-XXXXXX"));
        qputenv("PDV_DATA_ROOT", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
        qputenv("PDV_USER_ROOT", QFile::encodeName(m_dir->filePath(QStringLiteral("user"))));
        m_ini = m_dir->filePath(QStringLiteral("ViduRID_PAF_ECF.ini"));
        m_original = "[Propriedade Sistema]\r\nEdtDinheiroECF_Text=DINHEIRO\r\nCBImpressoraCheque_ItemIndex=1\r\n"
                     "CbTipoPDV_ItemIndex=0\r\n";
        QFile f(m_ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(m_original);
        // Closed so that the text is on disk before the station below is built on the same path.
        f.close();
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_estacao = std::make_unique<EcfStation>(*m_dm->ECF(), m_ini);
    }
    // Runs after a failed test as well. The printer emulator is local to its test and already gone
    // by now, so the global pointer to it is cleared first; the station then goes before the
    // module it was built on.
    void cleanup()
    {
        setChequePrinterPorts(nullptr);
        m_estacao.reset();
        m_dm.reset();
    }

    void cancelaOuFecha_data()
    {
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<bool>("intocado");
        // With Yes to the question the new text is dropped; closing the window writes it.
        QTest::newRow("cancela com sim") << true << true;
        QTest::newRow("fecha pela janela") << false << false;
    }
    void cancelaOuFecha()
    {
        QFETCH(bool, cancela);
        QFETCH(bool, intocado);
        MessageRecorder rec;
        // Queued beforehand, because the question comes up inside click() and needs its answer
        // there.
        rec.queueReply(MessageReply::Yes);
        TFrmCadPropriedade tela(nullptr, *m_dm, *m_estacao, m_ini, m_dir->filePath(QStringLiteral("CheckExpress.ini")));
        auto *dinheiro = tela.findChild<QLineEdit *>(QStringLiteral("EdtDinheiroECF"));
        QVERIFY(dinheiro);
        // Shows that the form loaded the station file, so the change on the next line is a real
        // one.
        QCOMPARE(dinheiro->text(), QStringLiteral("DINHEIRO"));
        dinheiro->setText(QStringLiteral("ESPECIE"));
        tela.show();
        if (cancela)
            tela.findChild<QPushButton *>(QStringLiteral("BtnCancela"))->click();
        else
            tela.close();
        QVERIFY(!tela.isVisible());
        // Both rows go through this one line: true is expected after cancelling and false after
        // closing.
        QCOMPARE(conteudo() == m_original, intocado);
        // A changed file is not enough, so the value is read back: DINHEIRO must have become
        // ESPECIE under the same key.
        if (!intocado)
            QCOMPARE(TIniFile(m_ini).ReadString(QStringLiteral("Propriedade Sistema"), QStringLiteral("EdtDinheiroECF_Text"),
                                                QString()),
                     QStringLiteral("ESPECIE"));
        if (cancela)
            QCOMPARE(rec.texts(MessageKind::Confirmation), QStringList{QStringLiteral("Deseja cancelar?")});
    }

    // The screen shows the module it is given: the manager's tab, the support user's Bloco X
    // controls and the values of its settings row.
    void usuarioEPropriedadesDoModulo_data()
    {
        QTest::addColumn<bool>("gerente");
        QTest::addColumn<bool>("suporte");
        QTest::newRow("caixa") << false << false;
        QTest::newRow("gerente") << true << false;
        QTest::newRow("suporte") << false << true;
    }
    void usuarioEPropriedadesDoModulo()
    {
        QFETCH(bool, gerente);
        QFETCH(bool, suporte);
        // Set before the form is built, since the checks below look at it straight after
        // construction, without showing it.
        m_dm->pUsuariogerente = gerente;
        m_dm->pUsuarioZelto = suporte;
        TClientDataSet &prop = m_dm->QryPropriedade();
        // No database is connected, so the settings row is made by hand with two fields, one for
        // each control checked.
        prop.AddField(QStringLiteral("PRS_ILV"), ftString, 10);
        prop.AddField(QStringLiteral("PRS_NVD"), ftInteger);
        prop.CreateDataSet();
        prop.AppendRecord({QStringLiteral("12"), 3});
        TFrmCadPropriedade tela(nullptr, *m_dm, *m_estacao, m_ini, m_dir->filePath(QStringLiteral("CheckExpress.ini")));
        // The tab follows the manager flag and the Bloco X box the support flag, each on its own:
        // the row for one user expects the other's control disabled.
        QCOMPARE(tela.findChild<QTabWidget *>(QStringLiteral("PgcPropriedade"))->isTabEnabled(2), gerente);
        QCOMPARE(tela.findChild<QCheckBox *>(QStringLiteral("ChkBlocoX"))->isEnabled(), suporte);
        QCOMPARE(tela.findChild<QLineEdit *>(QStringLiteral("EdtPreencherValor"))->text(), QStringLiteral("12"));
        QCOMPARE(tela.findChild<QSpinBox *>(QStringLiteral("EdtViasDAV"))->value(), 3);
    }

    void localizaImpressora_data()
    {
        QTest::addColumn<QString>("atendida");
        QTest::addColumn<int>("tentativas");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("velocidade");
        QTest::addColumn<QString>("mensagem");
        // Four speeds on each of six ports make 24 tries, the last being COM6 at 1200.
        QTest::newRow("nenhuma responde") << QString() << 24 << QStringLiteral("COM6") << QStringLiteral("1200")
                                          << QStringLiteral("Não encontrou a impressora, favor verificar!");
        // Two ports of four speeds make 8 tries, and 2400 is the third speed on COM3, so the
        // eleventh try is the one answered.
        QTest::newRow("COM3 a 2400") << QStringLiteral("COM3:2400,N,8,1") << 11 << QStringLiteral("COM3")
                                     << QStringLiteral("2400") << QString();
    }
    void localizaImpressora()
    {
        QFETCH(QString, atendida);
        QFETCH(int, tentativas);
        QFETCH(QString, porta);
        QFETCH(QString, velocidade);
        QFETCH(QString, mensagem);
        // Answers just the setting it is given; an empty one matches none, so the search runs to
        // its end.
        ChequePrinterEmulator cheque(atendida);
        setChequePrinterPorts(&cheque);
        MessageRecorder rec;
        TFrmCadPropriedade tela(nullptr, *m_dm, *m_estacao, m_ini, m_dir->filePath(QStringLiteral("CheckExpress.ini")));
        tela.findChild<QPushButton *>(QStringLiteral("BtnLocImpressora"))->click();
        QStringList abertas;
        // Keeps the attempts to open a port, in order, and cuts "IniComm(" (8 characters) and the
        // closing bracket, which leaves for example COM1:9600,N,8,1.
        for (const QString &c : cheque.chamadas())
            if (c.startsWith(QLatin1String("IniComm(")))
                abertas << c.mid(8).chopped(1);
        QCOMPARE(abertas.size(), tentativas);
        QCOMPARE(abertas.first(), QStringLiteral("COM1:9600,N,8,1"));
        // The fifth try is the first on the second port, which shows that all speeds of a port are
        // tried before the next port. The guard keeps the index inside the list.
        if (tentativas > 4)
            QCOMPARE(abertas.at(4), QStringLiteral("COM2:9600,N,8,1"));
        QCOMPARE(abertas.last(), porta + QLatin1Char(':') + velocidade + QStringLiteral(",N,8,1"));
        // The port is closed at the end, whether or not a printer answered.
        QCOMPARE(cheque.chamadas().last(), QStringLiteral("EndComm()"));
        // The two boxes keep the last setting tried: the one that answered, or COM6 at 1200 when
        // none did.
        QCOMPARE(tela.findChild<QComboBox *>(QStringLiteral("CBPortaCheque"))->currentText(), porta);
        QCOMPARE(tela.findChild<QComboBox *>(QStringLiteral("CBVelocidadeCheque"))->currentText(), velocidade);
        QCOMPARE(rec.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
    }

    void modoCheque_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("indice");
        // Letters go on after the digits, so E is 14 and F is 15. An unknown or empty code falls
        // back to index 4.
        QTest::newRow("E") << QStringLiteral("E") << 14;
        QTest::newRow("F") << QStringLiteral("F") << 15;
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        QTest::newRow("fora da lista") << QStringLiteral("Z") << 4;
        QTest::newRow("vazio") << QString() << 4;
    }
    void modoCheque()
    {
        QFETCH(QString, codigo);
        QFETCH(int, indice);
        QCOMPARE(CadPropriedadeRules::IndiceModoCheque(codigo), indice);
        // Checks the way back: the entry at that index begins with the code. Index 4 is left out
        // because Z and the empty code land there without being its label.
        if (codigo.size() == 1 && indice != 4)
            QCOMPARE(CadPropriedadeRules::ModosCheque().at(indice).left(1), codigo);
    }

    void validacao_data()
    {
        QTest::addColumn<int>("impressao");
        QTest::addColumn<int>("vias");
        QTest::addColumn<bool>("checkExpress");
        QTest::addColumn<QString>("logon");
        QTest::addColumn<int>("consultas");
        QTest::addColumn<QString>("mensagem");
        // Each failing row breaks one rule. Zero copies is refused when the DAV is printed (1) and
        // accepted when it is not (0), as the next row shows.
        QTest::newRow("sem vias do DAV impresso") << 1 << 0 << false << QString() << 0
                                                  << QStringLiteral("Favor definir o número de vias para impressão do DAV!");
        QTest::newRow("sem vias com DAV não impresso") << 0 << 0 << false << QString() << 0 << QString();
        QTest::newRow("check express sem logon") << 1 << 1 << true << QString() << 1
                                                 << QStringLiteral("Favor informar logon ou senha para consulta!");
        QTest::newRow("check express sem consulta") << 1 << 1 << true << QStringLiteral("loja") << 0
                                                    << QStringLiteral("Favor informar um tipo de consulta de check express!");
        QTest::newRow("tudo certo") << 1 << 2 << true << QStringLiteral("loja") << 1 << QString();
    }
    void validacao()
    {
        QFETCH(int, impressao);
        QFETCH(int, vias);
        QFETCH(bool, checkExpress);
        QFETCH(QString, logon);
        QFETCH(int, consultas);
        QFETCH(QString, mensagem);
        // The password is empty in every row, so the last one also shows that a logon alone
        // satisfies the check.
        QCOMPARE(CadPropriedadeRules::Valida(impressao, vias, checkExpress, logon, QString(), consultas).mensagem,
                 mensagem);
    }

    void timeOutESenha()
    {
        // An empty setting falls back to 5000; a number is taken as written.
        QCOMPARE(CadPropriedadeRules::TimeOutBlocoX(QString()), 5000);
        QCOMPARE(CadPropriedadeRules::TimeOutBlocoX(QStringLiteral("1500")), 1500);
        const QString gravada = CadPropriedadeRules::ProtegeSenha(QStringLiteral("segredo"));
        // The stored form must not hold the password in readable text, yet LeSenha must give it
        // back whole.
        QVERIFY(!gravada.contains(QStringLiteral("segredo")));
        QCOMPARE(CadPropriedadeRules::LeSenha(gravada), QStringLiteral("segredo"));
        // Text that ProtegeSenha did not produce comes back unchanged, so a value stored plainly
        // can still be read.
        QCOMPARE(CadPropriedadeRules::LeSenha(QStringLiteral("antiga")), QStringLiteral("antiga"));
    }

    // Another station saving the settings at the same moment holds the rows: the save runs again
    // and every value lands once; a conflict that outlasts the tries leaves nothing half-written.
    void gravaNoConflito_data()
    {
        QTest::addColumn<int>("conflitos");
        QTest::addColumn<bool>("grava");
        QTest::newRow("um conflito") << 1 << true;
        QTest::newRow("dois conflitos") << 2 << true;
        // 50 is more than the save is ready to try, so the exception must come out.
        QTest::newRow("conflito que não passa") << 50 << false;
    }
    void gravaNoConflito()
    {
        QFETCH(int, conflitos);
        QFETCH(bool, grava);
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        FbDatabase db;
        FbConnectParams cp;
        cp.database = banco;
        db.attach(cp);
        // TESTE_A exists beforehand and TESTE_B does not, so one save has to both change a row and
        // add one.
        TestSupport::executaSql(db, QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_INT) values "
                                                   "('TESTE_A', 1) matching (PRP_COD)"));
        const QList<ValorPropriedade> valores{{QStringLiteral("TESTE_A"), int(ColunaPropriedade::Inteiro), 7},
                                              {QStringLiteral("TESTE_B"), int(ColunaPropriedade::Texto),
                                               QStringLiteral("DINHEIRO")}};
        // Makes the given number of attempts on the table fail before one can go through.
        TestSupport::ConflitoInjetado conflito(db, QStringLiteral("PROPRIEDADE"), conflitos);
        if (grava)
            CadPropriedadeRules::Grava(db, valores);
        else
            QVERIFY_THROWS_EXCEPTION(std::exception, CadPropriedadeRules::Grava(db, valores));
        // Taken away before the rows are read, so the check does not meet the conflict itself.
        conflito.remove();
        // Joins the rows into one text, sorted by code, taking the text column where filled and
        // the integer otherwise; a row written twice would show as well.
        const QString lidos = TestSupport::valorSql(
            db, QStringLiteral("select list(PRP_COD || '=' || coalesce(PRP_STR, PRP_INT), ',') from (select * from "
                               "PROPRIEDADE where PRP_COD starting with 'TESTE_' order by PRP_COD)")).toString();
        // After the lasting conflict TESTE_A still has its 1 and TESTE_B is absent, so the two
        // values are saved together or not at all.
        QCOMPARE(lidos, grava ? QStringLiteral("TESTE_A=7,TESTE_B=DINHEIRO") : QStringLiteral("TESTE_A=1"));
        db.detach();
    }
};

PDV_TEST_MAIN(TstCadPropriedade)
#include "tst_cadpropriedade.moc"
