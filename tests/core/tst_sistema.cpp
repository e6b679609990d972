#include <core/clientdataset.h>
#include <core/scrambler.h>
#include <core/sistema.h>

#include <platform/pdverror.h>
#include <platform/processes.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <functional>

namespace {

void sistemaWriteFile(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray sistemaReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstSistema : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/sistema-XXXXXX")};
    QString m_data, m_user, m_docs, m_program;
    TSistema *s = TSistema::GetInstance();

    QString marker(const QString &name) const { return m_docs + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_data = m_dir.filePath(QStringLiteral("ProgramData")) + QLatin1Char('/');
        m_user = m_dir.filePath(QStringLiteral("User")) + QLatin1Char('/');
        m_docs = m_dir.filePath(QStringLiteral("Public")) + QLatin1Char('/');
        m_program = m_dir.filePath(QStringLiteral("Programa/PDV")) + QLatin1Char('/');
        QDir().mkpath(m_docs);
        QDir().mkpath(m_program);
        qputenv("PDV_DATA_ROOT", m_data.toUtf8());
        qputenv("PDV_USER_ROOT", m_user.toUtf8());
        qputenv("PDV_DOCUMENTS_ROOT", m_docs.toUtf8());
        qputenv("PDV_PROGRAM_ROOT", m_program.toUtf8());
        qputenv("PDV_SYSTEM_NAME", "PDV.exe");
        qunsetenv("PDV_SYSDBA_PASSWORD");
        qunsetenv("PDV_SYSDBA_PASSWORD_AUTH");
        qunsetenv("PDV_SYSDBA_PASSWORD_SERVER");
    }

    void onlyOneInstance()
    {
        QCOMPARE(TSistema::GetInstance(), s);
        try {
            TSistema::Create(QStringLiteral(" (tela)"));
            QFAIL("Create must throw");
        } catch (const PdvError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Para criar o objeto utilise a função [GetInstance] (tela)"));
        }
    }

    void systemName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("executável do Windows") << "C:\\Zelto\\PDV.exe" << "PDV";
        QTest::newRow("executável do Linux") << "/opt/zelto/vezidazozo" << "vezidazozo";
        QTest::newRow("só a primeira ocorrência da extensão") << "pdv.exe.exe" << "pdv.exe";
        QTest::newRow("ponto no meio do nome") << "/opt/caixa.v2/pdv.1.exe" << "pdv.1";
    }
    void systemName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(s->GetExtraiNomeSistema(path), expected);
    }

    void namesOfTheRunningProgram()
    {
        QCOMPARE(s->GetNomeSistema(), QStringLiteral("PDV"));
        QCOMPARE(s->GetNomeSistemaMinusculo(), QStringLiteral("pdv"));
        QCOMPARE(s->GetNomeSistemaMaiusculo(), QStringLiteral("PDV"));
        QCOMPARE(s->GetPathNomeSistema(), QStringLiteral("PDV.exe"));
        QCOMPARE(s->GetPathSistema(), m_program);
        QCOMPARE(s->GetPathGeral(), m_dir.filePath(QStringLiteral("Programa")) + QLatin1Char('/'));
        QCOMPARE(s->GetFormatPath(QStringLiteral("C:\\Zelto\\x.ini")), QStringLiteral("C:/Zelto/x.ini"));
    }

    void folderTree()
    {
        struct Getter {
            const char *name;
            std::function<QString()> get;
            QString expected;
            bool created;
        };
        const QString data = m_data + QStringLiteral("Zelto/");
        const QString user = m_user + QStringLiteral("AppData/Roaming/Zelto/");
        const QString docs = m_user + QStringLiteral("Documents/Zelto/");
        const QList<Getter> getters = {
            {"GetPathData", [this] { return s->GetPathData(); }, data, true},
            {"GetPathDataSistema", [this] { return s->GetPathDataSistema(); }, data + "PDV/", true},
            {"GetPathDataSistemaLog", [this] { return s->GetPathDataSistemaLog(); }, data + "PDV/Log/", true},
            {"GetPathDataSistemaErroXML", [this] { return s->GetPathDataSistemaErroXML(); }, data + "PDV/ErroXML/", true},
            {"GetPathDataSistemacteErroXML", [this] { return s->GetPathDataSistemacteErroXML(); }, data + "PDV/cteErroXML/", true},
            {"GetPathDataIBPT", [this] { return s->GetPathDataIBPT(); }, data + "IBPT/", true},
            {"GetPathChromium", [this] { return s->GetPathChromium(); }, data + "Chromium/", false},
            {"GetPathUser", [this] { return s->GetPathUser(); }, user, true},
            {"GetPathUserSistema", [this] { return s->GetPathUserSistema(); }, user + "PDV/", true},
            {"GetPathUserSistemaLog", [this] { return s->GetPathUserSistemaLog(); }, user + "PDV/Log/", true},
            {"GetPathUserSistemaFileIni", [this] { return s->GetPathUserSistemaFileIni(); }, user + "PDV/ZeltoLocal", false},
            {"GetPathUserSistemaDocmentsTemp", [this] { return s->GetPathUserSistemaDocmentsTemp(); }, docs + "Temp/", true},
            {"GetPathUserSistemaDocmentsNfce", [this] { return s->GetPathUserSistemaDocmentsNfce(); }, docs + "Nfce/", true},
            {"GetPathMapaImagem", [this] { return s->GetPathMapaImagem(); }, m_program + "Mapa/", true},
            {"GetPathXmlNfeLoja", [this] { return s->GetPathXmlNfeLoja(); }, m_program + "XmlNfeLoja/", false},
            {"GetPathLogTef", [this] { return s->GetPathLogTef(); }, m_program + "TEF/log.txt", false},
        };
        for (const Getter &g : getters) {
            const QString path = g.get();
            QVERIFY2(path == g.expected, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(g.name), path)));
            QVERIFY2(QFileInfo(path).isDir() == g.created, g.name);
        }
    }

    void diretorioOk()
    {
        const QString wanted = m_dir.filePath(QStringLiteral("novo/sub"));
        QCOMPARE(s->GetDiretorioOk(wanted), wanted + QLatin1Char('/'));
        QVERIFY(QFileInfo(wanted).isDir());

        sistemaWriteFile(m_dir.filePath(QStringLiteral("arquivo")));
        QVERIFY_THROWS_EXCEPTION(PdvError, s->GetDiretorioOk(m_dir.filePath(QStringLiteral("arquivo/sub"))));
    }

    void withoutMarkersOnlyValidarVersaoBD()
    {
        QVERIFY(s->ValidarVersaoBD());
        QVERIFY(!s->MultiTela());
        QVERIFY(!s->SetorDesenvolvimento());
        QVERIFY(!s->SetorImplantacao());
        QVERIFY(!s->SetorSuporte());
        QVERIFY(!s->TituloOnlineLocalHost());
        QVERIFY(!s->StoreLocalHost());
        QVERIFY(!s->UtilizaMaloteJson());
        QVERIFY(!s->GetRestauraGrid());
        QVERIFY(!s->GetVerificaSetorTeste(QStringLiteral("1")));
    }

    void markerSwitches_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("on");
        QTest::newRow("multitela") << "multitela.dsm" << 0 << true;
        QTest::newRow("validar versão desligado") << "ValidarVersaoBD.dsm" << 1 << false;
        QTest::newRow("desenvolvimento") << "desenv.zlt" << 2 << true;
        QTest::newRow("implantação") << "implantacao.zlt" << 3 << true;
        QTest::newRow("suporte") << "suporte.zlt" << 4 << true;
        QTest::newRow("títulos online local") << "titulosonlinelocalhost.dsm" << 5 << true;
        QTest::newRow("loja local") << "storelocalhost.dsm" << 6 << true;
        QTest::newRow("malote json") << "UtilizaMaloteJson.dsm" << 7 << true;
        QTest::newRow("restaura grade") << "restauragrid.dsm" << 8 << true;
    }
    void markerSwitches()
    {
        QFETCH(QString, file);
        QFETCH(int, which);
        QFETCH(bool, on);
        const std::function<bool()> switches[] = {
            [this] { return s->MultiTela(); },         [this] { return s->ValidarVersaoBD(); },
            [this] { return s->SetorDesenvolvimento(); }, [this] { return s->SetorImplantacao(); },
            [this] { return s->SetorSuporte(); },      [this] { return s->TituloOnlineLocalHost(); },
            [this] { return s->StoreLocalHost(); },    [this] { return s->UtilizaMaloteJson(); },
            [this] { return s->GetRestauraGrid(); },
        };
        sistemaWriteFile(marker(file));
        QCOMPARE(switches[which](), on);
        QFile::remove(marker(file));
        QCOMPARE(switches[which](), !on);
    }

    void testUserNeedsCodeOneExactly()
    {
        sistemaWriteFile(marker(QStringLiteral("acessoteste.dsm")));
        QVERIFY(s->GetVerificaSetorTeste(QStringLiteral("1")));
        QVERIFY(!s->GetVerificaSetorTeste(QStringLiteral("01")));
        QVERIFY(!s->GetVerificaSetorTeste(QStringLiteral("2")));
        QFile::remove(marker(QStringLiteral("acessoteste.dsm")));
    }

    void captionOnDevelopmentStation()
    {
        QObject form;
        form.setProperty("windowTitle", QStringLiteral("Vendas"));
        s->SetCaptionDesenvolvimento(&form);
        QCOMPARE(form.property("windowTitle").toString(), QStringLiteral("Vendas"));
        sistemaWriteFile(marker(QStringLiteral("desenv.zlt")));
        s->SetCaptionDesenvolvimento(&form);
        QFile::remove(marker(QStringLiteral("desenv.zlt")));
        QCOMPARE(form.property("windowTitle").toString(), QStringLiteral("Vendas - QObject"));
    }

    void administratorPassword()
    {
        s->SetAutenticaSYSDBA(false);
        QCOMPARE(s->SenhaSYSDBA(), QStringLiteral("masterkey"));
        QCOMPARE(s->SenhaSYSDBALoja(), QStringLiteral("masterkey"));

        const QString ini = s->GetPathDataSistema() + QStringLiteral("Credenciais.ini");
        sistemaWriteFile(ini, "[Credenciais]\r\nSYSDBA_PASSWORD=normal-da-loja\r\nSYSDBA_PASSWORD_AUTH=autenticada\r\n");
        QCOMPARE(s->SenhaSYSDBA(), QStringLiteral("normal-da-loja"));
        QCOMPARE(s->SenhaSYSDBALoja(), QStringLiteral("masterkey"));
        s->SetAutenticaSYSDBA(true);
        QCOMPARE(s->SenhaSYSDBA(), QStringLiteral("autenticada"));
        QCOMPARE(s->SenhaSYSDBALoja(), QStringLiteral("autenticada"));

        qputenv("PDV_SYSDBA_PASSWORD_AUTH", "do-ambiente");
        QCOMPARE(s->SenhaSYSDBA(), QStringLiteral("do-ambiente"));
        qunsetenv("PDV_SYSDBA_PASSWORD_AUTH");
        s->SetAutenticaSYSDBA(false);
        QFile::remove(ini);
        QCOMPARE(installationCredential(InstallationCredential::MailRelay1Port), QStringLiteral("587"));
        QCOMPARE(installationCredential(InstallationCredential::CloudToken), QString());
    }

    void passwordEncoder()
    {
        const QString empty = s->EncodePWDEx(QString(), 0, 1);
        QCOMPARE(empty.size(), 1);
        QVERIFY(!chaveEmbaralhamento().contains(empty.at(0)));
        QCOMPARE(s->DecodePWDEx(empty), QString());

        const QString stored = s->EncodePWDEx(QStringLiteral("Cert#2024"), 0, 1);
        QCOMPARE(stored.size(), 1 + 2 * 9);
        QCOMPARE(s->DecodePWDEx(stored), QStringLiteral("Cert#2024"));
        // Separators and lower-case letters typed into a stored value are not key symbols.
        QString spoiled = stored;
        spoiled.insert(3, QStringLiteral("-a b"));
        QCOMPARE(s->DecodePWDEx(spoiled), QStringLiteral("Cert#2024"));
        QCOMPARE(s->DecodePWDEx(stored.left(stored.size() - 1)), QString(QChar(1)));
    }

    void fileSizesAndDigests()
    {
        const QString file = m_dir.filePath(QStringLiteral("cinco.txt"));
        sistemaWriteFile(file, "12345");
        QCOMPARE(s->GetFileSize(file), qint64(5));
        QCOMPARE(s->tamanhoArquivo(file), qint64(5));
        QCOMPARE(s->GetFileSize(file + QStringLiteral(".nao")), qint64(-1));
        QCOMPARE(s->tamanhoArquivo(file + QStringLiteral(".nao")), qint64(0));
        QCOMPARE(s->MD5(QStringLiteral("abc"), 1), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
        QCOMPARE(s->MD5(file, 0), QStringLiteral("827CCB0EEA8A706C4C34A16891F84E7B"));
        QCOMPARE(s->MD5(QStringLiteral("abc"), 2), QString());
    }

    void delTree()
    {
        const QString root = m_dir.filePath(QStringLiteral("apagar")) + QLatin1Char('/');
        sistemaWriteFile(root + QStringLiteral("a.txt"));
        sistemaWriteFile(root + QStringLiteral("b.xml"));
        sistemaWriteFile(root + QStringLiteral("sub/c.txt"));
        sistemaWriteFile(root + QStringLiteral(".oculto"));

        s->DelTree(root, QStringLiteral("*.XML"), false);
        QVERIFY(!QFile::exists(root + QStringLiteral("b.xml")));
        QVERIFY(QFile::exists(root + QStringLiteral("a.txt")));

        s->DelTree(root.chopped(1), QString(), true);
        QVERIFY(!QFile::exists(root + QStringLiteral("a.txt")));
        QVERIFY(!QFile::exists(root + QStringLiteral("sub")));
        QVERIFY(QFile::exists(root + QStringLiteral(".oculto")));
        QVERIFY(QFileInfo(root).isDir()); // not empty, so it stays
        QFile::remove(root + QStringLiteral(".oculto"));
        s->DelTree(root, QString(), true);
        QVERIFY(!QFileInfo(root).exists());
    }

    void delTreeLeavesWindowsFolder()
    {
        const QString windows = s->GetExtractWindowsDir();
        sistemaWriteFile(windows + QStringLiteral("system.ini"));
        s->DelTree(windows.chopped(1), QStringLiteral("*.*"), true);
        QVERIFY(QFile::exists(windows + QStringLiteral("system.ini")));
    }

    void deletaArquivos()
    {
        const QString root = m_dir.filePath(QStringLiteral("mascara")) + QLatin1Char('/');
        sistemaWriteFile(root + QStringLiteral("x1.tmp"));
        sistemaWriteFile(root + QStringLiteral("x2.TMP"));
        sistemaWriteFile(root + QStringLiteral("x3.ini"));
        s->DeletaArquivos(root, QStringLiteral("*.tmp"));
        QCOMPARE(QDir(root).entryList(QDir::Files), QStringList{QStringLiteral("x3.ini")});
    }

    void databaseOnThisMachine_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("local");
        QTest::newRow("LOCALHOST") << "LOCALHOST:" << true;
        QTest::newRow("LOCALHOST com porta") << "LOCALHOST/3050:" << true;
        QTest::newRow("caminho puro") << "" << true;
        QTest::newRow("localhost em minúsculas") << "localhost:" << false;
        QTest::newRow("outro servidor com porta") << "servidor/3050:" << false;
    }
    void databaseOnThisMachine()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, local);
        const QString file = m_dir.filePath(QStringLiteral("BASE.FDB"));
        sistemaWriteFile(file);
        QCOMPARE(s->IsServidorBanco(prefix + file), local);
        QVERIFY(!s->IsServidorBanco(prefix + file + QStringLiteral(".nao")));
    }

    void processesStartedHere()
    {
        QVERIFY(s->Executa(QStringLiteral("sleep"), QStringLiteral("30"), false));
        QVERIFY(s->FindProcess(QStringLiteral("sleep")));
        QVERIFY(s->FindProcess(QStringLiteral("SLEEP.exe")));
        QVERIFY(s->KillProcess(QStringLiteral("sleep")));
        QVERIFY(!s->FindProcess(QStringLiteral("sleep")));
        QVERIFY(!s->KillProcess(QStringLiteral("sleep")));
    }

    // Several names (a program that runs under more than one), in one walk: any one found is enough.
    void anyOfSeveralNames()
    {
        QVERIFY(s->Executa(QStringLiteral("sleep"), QStringLiteral("30"), false));
        QVERIFY(s->FindProcess(QStringList{QStringLiteral("nenhum[1].exe"), QStringLiteral("SLEEP.exe")}));
        QVERIFY(!s->FindProcess(QStringList{QStringLiteral("nenhum.exe"), QStringLiteral("nenhum[1].exe")}));
        QVERIFY(!s->FindProcess(QStringList{}));
        QVERIFY(s->KillProcess(QStringLiteral("sleep")));
        QVERIFY(!s->FindProcess(QStringList{QStringLiteral("nenhum.exe"), QStringLiteral("sleep")}));
    }

    void processesOfOthersAreLeftAlone()
    {
        QProcess other; // not started through the program's helpers
        other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(other.waitForStarted());
        QVERIFY(!s->FindProcess(QStringLiteral("sleep")));
        QVERIFY(!s->KillProcess(QStringLiteral("sleep")));
        QVERIFY(s->KillProcess(WindowHandle{other.processId()}));
        QCOMPARE(other.state(), QProcess::Running);
        other.kill();
        other.waitForFinished();
    }

    void ownExecutableIsFound()
    {
        const QString ownName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QVERIFY(s->FindProcess(ownName));
        QVERIFY(s->FindProcess(QCoreApplication::applicationFilePath()));
    }

    void windowOfAStartedProgram()
    {
        QVERIFY(s->Executa(QStringLiteral("sleep"), QStringLiteral("30"), false));
        qint64 pid = 0;
        for (const auto &p : PlatformProcesses::reachable()) {
            if (QFileInfo(p.executable).fileName() == QLatin1String("sleep"))
                pid = p.pid;
        }
        QVERIFY(pid > 0);
        QVERIFY(s->KillProcess(WindowHandle{pid}));
        QVERIFY(!s->FindProcess(QStringLiteral("sleep")));
        QVERIFY(s->KillProcess(WindowHandle{0}));
    }

    void commandOutput()
    {
        const QString out = s->ExecuteAndWait(QStringLiteral("sh -c \"echo ola; echo falhou 1>&2\""));
        QVERIFY(out.contains(QStringLiteral("ola")));
        QVERIFY(out.contains(QStringLiteral("falhou")));
        QStringList chunks;
        const QString memo = s->ExecuteAndWaitMemo(QStringLiteral("echo linha"), false,
                                                   [&chunks](const QString &c) { chunks.append(c); });
        QCOMPARE(chunks.join(QString()), memo);
        QCOMPARE(memo.trimmed(), QStringLiteral("linha"));
        QCOMPARE(s->ExecuteAndWait(QStringLiteral("programa-que-nao-existe-xyz")), QString());
        QVERIFY(s->Executa(QStringLiteral("sh"), QStringLiteral("-c true"), true));
        QVERIFY(!s->Executa(QStringLiteral("programa-que-nao-existe-xyz"), QString(), true));
    }

    void backupProgramUpdate()
    {
        const QString installed = s->GetPathData() + QStringLiteral("ZeltoBackup.exe");
        const QString delivered = s->GetPathSistema() + QStringLiteral("ZeltoBackup.exe");
        sistemaWriteFile(installed, "velho");
        sistemaWriteFile(delivered, "novo");
        s->AtualizaZeltoBackup();
        QCOMPARE(sistemaReadFile(installed), QByteArray("novo"));
        QVERIFY(!QFile::exists(delivered));
        QVERIFY(!QFile::exists(installed + QStringLiteral(".old")));

        // Without a delivered copy only the leftover ".old" goes.
        sistemaWriteFile(installed + QStringLiteral(".old"), "resto");
        s->AtualizaZeltoBackup();
        QVERIFY(!QFile::exists(installed + QStringLiteral(".old")));
        QCOMPARE(sistemaReadFile(installed), QByteArray("novo"));

        // Never installed by an update: the delivered copy is dropped.
        QFile::remove(installed);
        sistemaWriteFile(delivered, "novo");
        s->AtualizaZeltoBackup();
        QVERIFY(!QFile::exists(installed));
        QVERIFY(!QFile::exists(delivered));
    }

    void desktopShortcut()
    {
        QVERIFY(s->CriarAtalho(QStringLiteral("/opt/zelto/PDV"), QStringLiteral("-caixa 1"), QString(),
                               QStringLiteral("PDV Caixa"), QStringLiteral("/opt/zelto")));
        const QString entry = m_user + QStringLiteral("Desktop/PDV Caixa.desktop");
        const QByteArray text = sistemaReadFile(entry);
        QVERIFY(text.contains("Exec=\"/opt/zelto/PDV\" -caixa 1"));
        QVERIFY(text.contains("Path=/opt/zelto"));
        s->ApagarAtalho(QStringLiteral("PDV Caixa"));
        QVERIFY(!QFile::exists(entry));
    }

    // The current record goes across by the destination's field names; how the destination ends
    // depends on the flag and on its state.
    void copyLineCDS_data()
    {
        QTest::addColumn<bool>("adiciona");
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("registros");
        QTest::addColumn<int>("estadoFinal");
        QTest::newRow("nova linha gravada") << true << int(dsBrowse) << 2 << int(dsBrowse);
        QTest::newRow("linha atual alterada e gravada") << false << int(dsBrowse) << 1 << int(dsBrowse);
        QTest::newRow("destino em edição só recebe") << false << int(dsEdit) << 1 << int(dsEdit);
        QTest::newRow("destino em inclusão só recebe") << false << int(dsInsert) << 1 << int(dsInsert);
    }
    void copyLineCDS()
    {
        QFETCH(bool, adiciona);
        QFETCH(int, estado);
        TClientDataSet origem, destino;
        origem.AddField(QStringLiteral("COD"), ftInteger);
        origem.AddField(QStringLiteral("NOME"), ftString, 20);
        origem.AddField(QStringLiteral("SO_ORIGEM"), ftString, 5);
        origem.CreateDataSet();
        origem.Append();
        origem.FieldByName(QStringLiteral("COD"))->SetAsInteger(7);
        origem.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("CAMISA"));
        origem.FieldByName(QStringLiteral("SO_ORIGEM"))->SetAsString(QStringLiteral("X"));
        origem.Post();
        destino.AddField(QStringLiteral("COD"), ftInteger);
        destino.AddField(QStringLiteral("NOME"), ftString, 20);
        destino.AddField(QStringLiteral("SO_DESTINO"), ftString, 5);
        destino.CreateDataSet();
        destino.Append();
        destino.FieldByName(QStringLiteral("COD"))->SetAsInteger(1);
        destino.FieldByName(QStringLiteral("SO_DESTINO"))->SetAsString(QStringLiteral("FICA"));
        destino.Post();
        if (estado == dsEdit)
            destino.Edit();
        else if (estado == dsInsert)
            destino.Append();
        s->CopyLineCDS(origem, destino, adiciona);
        QFETCH(int, estadoFinal);
        QCOMPARE(int(destino.State()), estadoFinal);
        QFETCH(int, registros);
        QCOMPARE(destino.RecordCount(), registros);
        QCOMPARE(destino.FieldByName(QStringLiteral("COD"))->AsInteger(), 7);
        QCOMPARE(destino.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("CAMISA"));
        QCOMPARE(destino.FieldByName(QStringLiteral("SO_DESTINO"))->AsString(),
                 adiciona || estado == dsInsert ? QString() : QStringLiteral("FICA"));
    }
};

PDV_TEST_GUILESS_MAIN(TstSistema)
#include "tst_sistema.moc"
