// The NF-e settings objects: the DANFE's defaults and size limits, its parameter lines, the
// e-mail secrets kept protected in the INI, the certificate-name list's notice, and long INI values.
#include <core/inifile.h>
#include <kit/nfe/zovnfesettings.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace nfe {

// Exercises the settings objects through their public calls, so behaviour is read from returned
// text, raw file bytes and notices. The DANFE slots check how sizes fall back to defaults and how
// the parameter lines come out; the e-mail slot saves secrets under one key, reads them back with
// it, then tries another; the last two slots cover long INI values and the list's callback. The
// INI slots share one temporary folder, each under its own file name, so neither depends on the
// other having run.
class TstZovNFeSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfesettings-XXXXXX")};

private slots:
    void tamanhosDoQuadro_data()
    {
        QTest::addColumn<int>("valor");
        QTest::addColumn<int>("colunas");
        QTest::addColumn<int>("linhas");
        // Zero and negative sizes mean "not set": the setters then give 68 columns and 7 lines. A
        // positive size is kept as given, so 120 stays 120 in both.
        QTest::newRow("zero") << 0 << 68 << 7;
        QTest::newRow("negativo") << -5 << 68 << 7;
        QTest::newRow("positivo") << 120 << 120 << 120;
    }
    void tamanhosDoQuadro()
    {
        QFETCH(int, valor);
        TDanfeSettings s;
        s.SetInfCplMaxCol(valor);
        s.SetInfCplMaxRow(valor);
        QTEST(s.InfCplMaxCol(), "colunas");
        QTEST(s.InfCplMaxRow(), "linhas");
    }

    void parametros()
    {
        TDanfeSettings s;
        // These checks must come before GetParams, since that call changes the object: the
        // portrait template is empty here and filled further down.
        QCOMPARE(s.QtdeCopias(), 1);
        QVERIFY(s.ImprimirDuplicata() && s.ImprimirLocalRetiradaEntrega() && !s.ImprimirUnidadeTributada());
        QCOMPARE(s.LineDelimiter(), QStringLiteral("|"));
        QCOMPARE(s.ModeloRetrato(), QString());
        const QStringList linhas = s.GetParams().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList nomes;
        // Takes only the text before the first "=", so a value that holds "=" itself cannot
        // disturb the name.
        for (const QString &l : linhas)
            nomes << l.section(QLatin1Char('='), 0, 0);
        // The list comparison fixes the order of the lines as well as their names. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(nomes, (QStringList{"ModeloRetrato", "ModeloPaisagem", "LogotipoEmitente", "FraseContingencia",
                                     "FraseHomologacao", "QtdeCopias", "ImprimirVolume", "ImprimirDuplicata",
                                     "ImprimirUnidadeTributada", "ModeloRetratoCancelamento",
                                     "MensagemPartilhaAutomatica", "MensagemFCP", "ImprimirFrenteVerso",
                                     "ImprimirLocalRetiradaEntrega", "InfCplQuebrarLinhaAut", "MensagemIcmsDesonerado",
                                     "ModeloDanfeXmlResumo", "EmailEmitente"}));
        // A true flag is written as -1, not 1, and a false one as 0; a reader of these lines must
        // expect both forms.
        for (const char *l :
             {"QtdeCopias=1", "ImprimirVolume=0", "ImprimirDuplicata=-1", "ImprimirFrenteVerso=DESABILITADO"})
            QVERIFY2(linhas.contains(QLatin1String(l)), l);
        // The default template is kept once given, under the program's folder.
        QCOMPARE(s.ModeloRetrato(), TzovVerUdidu::ExpandPath(QStringLiteral("Templates\\Vm50a\\Danfe\\retrato.rtm")));
        // The comparison above uses ExpandPath on both sides; this one checks the result on its
        // own, with no backslash left from the template's default.
        QVERIFY(s.ModeloRetrato().endsWith(QLatin1String("retrato.rtm"))
                && !s.ModeloRetrato().contains(QLatin1Char('\\')));
        s.SetModeloPaisagem(QStringLiteral("/modelos/meu.rtm"));
        QVERIFY(s.GetParams().contains(QLatin1String("ModeloPaisagem=/modelos/meu.rtm\n")));
    }

    void segredosDoEmailProtegidos()
    {
        // The right and the wrong key are both 32 bytes long, so the refusal at the end cannot
        // come from the key's length.
        const QByteArray chave(32, 'k');
        const QString arquivo = m_dir.filePath(QStringLiteral("mail.ini"));
        TzovEmailSettings s;
        s.SetSenha(QStringLiteral("senha-smtp"));
        s.SetRefreshToken(QString(3000, QLatin1Char('r')));
        s.SetAccessToken(QStringLiteral("token-de-acesso"));
        s.ClientSecret = QStringLiteral("segredo-do-cliente");
        {
            // The inner scope ends the writer's life before the same file is opened raw below.
            TIniFile ini(arquivo);
            QVERIFY(s.SalvarSegredos(ini, QStringLiteral("MAIL"), chave));
        }
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray gravado = f.readAll();
        // Eight letters in a row are enough to betray any plain stretch of the 3000-letter refresh
        // token.
        for (const char *claro : {"senha-smtp", "rrrrrrrr", "token-de-acesso", "segredo-do-cliente"})
            QVERIFY2(!gravado.contains(claro), claro);
        QVERIFY(gravado.contains("Senha=ZOV1:"));

        TIniFile ini(arquivo);
        TzovEmailSettings lido;
        lido.CarregarSegredos(ini, QStringLiteral("MAIL"), chave);
        QCOMPARE(lido.Senha(), s.Senha());
        QCOMPARE(lido.RefreshToken(), s.RefreshToken());
        QCOMPARE(lido.AccessToken(), s.AccessToken());
        QCOMPARE(lido.ClientSecret, s.ClientSecret);
        // Another installation's key does not open them, and says so without the value.
        try {
            // The exception must leave this call; if it returns, QFAIL fails the slot. Only
            // PdvError is caught, so another type would also fail the test.
            lido.CarregarSegredos(ini, QStringLiteral("MAIL"), QByteArray(32, 'x'),
                                  m_dir.filePath(QStringLiteral("erros")));
            QFAIL("a chave errada abriu o segredo");
        } catch (const PdvError &e) {
            QVERIFY(!e.message().contains(QLatin1String("ZOV1")));
        }
    }

    void valorLongoDoIni()
    {
        const QString arquivo = m_dir.filePath(QStringLiteral("longo.ini"));
        const QString token(3000, QLatin1Char('t'));
        // The writer is a temporary, gone at the end of this statement, before the second INI
        // class opens the file.
        TIniFile(arquivo).WriteString(QStringLiteral("MAIL"), QStringLiteral("AccessToken"), token);
        TMemIniFile ini(arquivo);
        // The default is empty here, so a failed read cannot pass for the token; the absent key
        // below must give back its own default.
        QCOMPARE(LerStringIni(ini, QStringLiteral("MAIL"), QStringLiteral("AccessToken"), {}), token);
        QCOMPARE(LerStringIni(ini, QStringLiteral("MAIL"), QStringLiteral("RefreshToken"), QStringLiteral("nada")),
                 QStringLiteral("nada"));
    }

    void listaDoCertificado()
    {
        TzovCertStringNFe lista;
        QStringList avisos;
        // The notice records the line count at the moment it is raised, which shows that the lines
        // are already in place by then.
        lista.OnSetText = [&](const QString &t) {
            avisos << t + QStringLiteral("|") + QString::number(lista.Lines().size());
        };
        lista.SetText(QStringLiteral("CN=LOJA"));
        // Setting the same text again still raises the notice, and the count stays 1 because the
        // text replaces the lines instead of adding to them.
        lista.SetText(QStringLiteral("CN=LOJA"));
        // Writing straight into the lines raises no notice, hence two entries below and not three.
        lista.Lines() << QStringLiteral("outra");
        QCOMPARE(avisos, (QStringList{"CN=LOJA|1", "CN=LOJA|1"}));
    }
};

} // namespace nfe

using TstZovNFeSettingsGlobal = nfe::TstZovNFeSettings;
// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the class has no meta-object code and does not link.
PDV_TEST_GUILESS_MAIN(TstZovNFeSettingsGlobal)
#include "tst_zovnfesettings.moc"
