// The kit's enumerations and their texts, and the settings objects: defaults, GetParams lines
// and the Integrador folder checks.
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfcetype.h>

#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

using namespace nfce;

// Each slot builds its own objects and shares no state with the others, so they can run singly or
// in any order. Messages are compared with their accents and line breaks, so rewording one in the
// kit means changing it here.
class TstZovNFCeType : public QObject {
    Q_OBJECT

private slots:
    void versoes()
    {
        // Schema names are read without regard to case, while VersaoEsquemaToStr writes them in
        // lower case.
        QCOMPARE(StrToVersaoEsquema(QStringLiteral("PL_009O")), pl_009o);
        QCOMPARE(StrToVersaoEsquema(QStringLiteral("pl_008i1")), pl_008i1);
        QCOMPARE(VersaoEsquemaToStr(pl_006n), QStringLiteral("pl_006n"));
        // The list comes out with pl_009 first although pl_009o was given first, so the text does
        // not follow the order of the argument.
        QCOMPARE(VersoesEsquemaToStr({pl_009o, pl_009}), QStringLiteral("pl_009, pl_009o"));
        QCOMPARE(VersoesEsquemaToStr({}), QString());
        try {
            StrToVersaoEsquema(QStringLiteral("pl_010"));
            QFAIL("accepted");
        } catch (const EzovNFCeVersaoEsquemaInvalidaException &e) {
            // The message repeats the refused text and then lists the accepted names. Only the two
            // ends of the list are checked, so a version added in the middle does not disturb this
            // test.
            QVERIFY(e.message().startsWith(QStringLiteral("Versão de Esquema informado: pl_010 não é suportada. \rUtilize: pl_006n, pl_006p")));
            QVERIFY(e.message().endsWith(QStringLiteral("pl_009n, pl_009o")));
        }
        QCOMPARE(StrToVersaoManual(QStringLiteral("5.0a")), vm50a);
        try {
            // Unlike schema names, manual names are matched exactly: "5.0a" is accepted and "5.0A"
            // is not.
            StrToVersaoManual(QStringLiteral("5.0A"));
            QFAIL("accepted");
        } catch (const EzovNFCeVersaoManualException &e) {
            QCOMPARE(e.message(), QStringLiteral("Versão do Manual informada: 5.0A não é suportada. \rUtilize: 5.0, 5.0a, 5.0b ou 6.0"));
        }
    }

    // The rows sit on the borders between manuals: pl_007a is still vm50 and pl_008a is vm50a,
    // pl_008f and pl_008g part vm50a from vm50b, and pl_009 starts vm60. Plain int columns spare
    // the enumerations a metatype declaration.
    void manualDoEsquema_data()
    {
        QTest::addColumn<int>("esquema");
        QTest::addColumn<int>("manual");
        QTest::newRow("pl_006n") << int(pl_006n) << int(vm50);
        QTest::newRow("pl_007a") << int(pl_007a) << int(vm50);
        QTest::newRow("pl_008a") << int(pl_008a) << int(vm50a);
        QTest::newRow("pl_008f") << int(pl_008f) << int(vm50a);
        QTest::newRow("pl_008g") << int(pl_008g) << int(vm50b);
        QTest::newRow("pl_008i1") << int(pl_008i1) << int(vm50b);
        QTest::newRow("pl_009") << int(pl_009) << int(vm60);
        QTest::newRow("pl_009o") << int(pl_009o) << int(vm60);
    }
    void manualDoEsquema()
    {
        QFETCH(int, esquema);
        QFETCH(int, manual);
        QCOMPARE(int(VersaoEsquemaToVersaoManual(esquema)), manual);
        // Three layouts serve four manuals: vm50 gives 3.00, vm60 gives 4.00, and both vm50a and
        // vm50b give 3.10.
        QCOMPARE(VersaoManualToVersaoLayout(TVersaoManual(manual)),
                 manual == vm50 ? QStringLiteral("3.00") : manual == vm60 ? QStringLiteral("4.00") : QStringLiteral("3.10"));
    }

    void outrasEnumeracoes()
    {
        // The function takes a plain number, so it has to refuse one that belongs to no schema
        // instead of falling through to the newest manual.
        QVERIFY_THROWS_EXCEPTION(EzovNFCeVersaoManualException, VersaoEsquemaToVersaoManual(21));
        QCOMPARE(AmbienteKindToStr(akHomologacao), QStringLiteral("2"));
        QCOMPARE(StrToCertificadoKind(QStringLiteral("smartcard")), ckSmartCard);
        // An unknown certificate kind quietly becomes ckFile. The DANFCE format is stricter: empty
        // text means fdNormal, but an unknown word such as "A4" raises an exception.
        QCOMPARE(StrToCertificadoKind(QStringLiteral("qualquer")), ckFile);
        QCOMPARE(StrToFormatoDanfce(QString()), fdNormal);
        QCOMPARE(StrToFormatoDanfce(QStringLiteral("MensagemEletronica")), fdMensagemEletronica);
        QVERIFY_THROWS_EXCEPTION(EzovNFCeCheckParamsException, StrToFormatoDanfce(QStringLiteral("A4")));
        // Reading accepts mixed case, but writing gives capitals, so a text does not necessarily
        // come back as it went in.
        QCOMPARE(FormatoDanfceToStr(fdMensagemEletronica), QStringLiteral("MENSAGEMELETRONICA"));
        QCOMPARE(StrToUseTLS(QStringLiteral("useexplicittls")), utUseExplicitTLS);
        QCOMPARE(UseTLSToStr(utUseRequireTLS), QStringLiteral("UseRequireTLS"));
        try {
            StrToUseTLS(QStringLiteral("TLS"));
            QFAIL("UseTLS desconhecido aceito");
        } catch (const EzovNFCeConfigException &e) {
            // what() returns bytes, so they are decoded as UTF-8 before the accented text is
            // compared.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(QStringLiteral("UseTLS informado: TLS não é suportado.")),
                     e.what());
        }
        QCOMPARE(TipoAutorToStr(taFisco), QStringLiteral("5"));
        QCOMPARE(TipoAutorToStr(taEmpresaEmitente), QStringLiteral("1"));
    }

    void danfce()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/danfce-XXXXXX"));
        // The variable belongs to the whole process, so its value is kept and put back around the
        // construction of the settings object.
        const QByteArray antes = qgetenv("PDV_PROGRAM_ROOT");
        qputenv("PDV_PROGRAM_ROOT", dir.path().toUtf8() + '/');
        TDanfceSettings d;
        // Restored before the first check, because a failing QCOMPARE leaves the function at once
        // and would let the temporary root leak into later tests. An empty value and an unset
        // variable look the same here, and both end as unset.
        if (antes.isEmpty())
            qunsetenv("PDV_PROGRAM_ROOT");
        else
            qputenv("PDV_PROGRAM_ROOT", antes);
        // The variable has already been restored, so the path must have been fixed when the object
        // was built. A later change of the root does not move it.
        QCOMPARE(d.ModeloDanfce(), dir.path() + QStringLiteral("/Templates/Vm60/Danfce/retrato.rtm"));
        // With no model of its own set, the e-mail format uses the normal one.
        QCOMPARE(d.ModeloDanfceMensagemEletronica(), d.ModeloDanfce());
        QCOMPARE(d.QtdeCopias(), 1);
        QCOMPARE(d.InfCplMaxCol(), 68);
        QCOMPARE(d.InfCplMaxRow(), 7);
        QCOMPARE(d.LineDelimiter(), QStringLiteral("|"));
        QCOMPARE(d.FraseHomologacao(), QStringLiteral("SEM VALOR FISCAL"));
        QCOMPARE(d.FormatoDanfce(), fdNormal);
        d.SetInfCplQuebrarLinhaAut(true);
        const QStringList linhas = d.GetParams().split(QLatin1Char('\n'));
        // Seven lines, each closed by a line feed, split into eight parts; the last is the empty
        // text after the final line feed.
        QCOMPARE(linhas.size(), 8);
        QCOMPARE(linhas.last(), QString());
        QCOMPARE(linhas.at(0), QStringLiteral("ModeloDanfceNFCe=") + d.ModeloDanfce());
        QCOMPARE(linhas.at(3), QStringLiteral("FraseContingencia=Danfce em contingência - Impresso em decorrência de problemas técnicos"));
        QCOMPARE(linhas.at(5), QStringLiteral("QtdeCopias=1"));
        // True is written as -1 in this line, not as 1, and a reader of these parameters has to
        // expect that.
        QCOMPARE(linhas.at(6), QStringLiteral("InfCplQuebrarLinhaAut=-1"));
    }

    void escPos()
    {
        TEscPosSettings e;
        // The text is compared whole, so the order of the keys and the closing line feed count
        // too. An empty setting keeps its line, as "Porta=" shows.
        QCOMPARE(e.GetParams(), QStringLiteral("Modelo=1\nPorta=\nColunasFonteNormal=48\nEspacoEntreLinhas=10\nLinhasEntreCupons=3\n"
                                               "CortaPapel=1\nPaginaDeCodigo=2\nQtdeCopias=1\nImprimeNomeFantasia=0\n"
                                               "ImprimeDescAcrescItem=0\nResumido=0\n"));
    }

    void email()
    {
        TzovEmailSettings m;
        QVERIFY(m.AnexarDanfcePDF());
        QCOMPARE(m.QtdeTentativas(), 0);
        // Zero is the port of a fresh object, so a usable port has to be set explicitly.
        QCOMPARE(m.Porta(), 0);
        QCOMPARE(m.UseTLS(), utNoTLSSupport);
        m.SetPorta(587);
        QCOMPARE(m.Porta(), 587);
    }

    // Walks one object through its states in order: switched off, switched on with refused
    // folders, then accepted. Later steps rely on the values left by earlier ones.
    void integrador()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/integrador-XXXXXX"));
        // Only the input folder is created for now; the output folder has to be missing for the
        // first refusal below.
        const QString entrada = dir.filePath(QStringLiteral("Input"));
        QVERIFY(QDir().mkpath(entrada));
        TzovIntegrador i;
        // Off: anything goes.
        i.SetDiretorioEntrada(QStringLiteral("/nao/existe"));
        i.SetDiretorioSaida(QStringLiteral("/nao/existe"));
        QCOMPARE(i.DiretorioSaida(), QStringLiteral("/nao/existe"));

        // Switching on does not clear or refuse the folders already stored. The output still holds
        // the missing path, and setting the input next succeeds all the same.
        i.Ativar = true;
        i.SetDiretorioEntrada(entrada);
        try {
            i.SetDiretorioSaida(dir.filePath(QStringLiteral("Output")));
            QFAIL("missing folder accepted");
        } catch (const EzovNFCeCheckParamsException &e) {
            QCOMPARE(e.message(), QStringLiteral("DiretorioSaida, Diretório inexistente: ") + dir.filePath(QStringLiteral("Output"))
                                      + QStringLiteral("\r\n Por favor configure o mesmo diretório monitorado pelo Integrador do Ceará."));
        }
        // The refused folder was not stored: the setter checks first and assigns afterwards.
        QCOMPARE(i.DiretorioSaida(), QStringLiteral("/nao/existe"));
        // The same folder in another letter case (a case-insensitive disk on the shop's Windows).
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("INPUT"))));
        try {
            // The folder exists by now, so the existence check passes and the comparison with the
            // input is what refuses it. "Input" and "INPUT" must count as equal even on a disk
            // that keeps them apart.
            i.SetDiretorioSaida(dir.filePath(QStringLiteral("INPUT")));
            QFAIL("same folder accepted");
        } catch (const EzovNFCeCheckParamsException &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("As propriedades DiretorioEntrada e DiretorioSaida devem ser configuradas em diretórios diferentes."));
        }
        const QString saida = dir.filePath(QStringLiteral("Output"));
        QVERIFY(QDir().mkpath(saida));
        // The same path was refused earlier and is accepted now that the folder exists, so the
        // disk is looked at on each call and the refusals left nothing behind.
        i.SetDiretorioSaida(saida);
        QCOMPARE(i.DiretorioSaida(), saida);
    }
};

PDV_TEST_GUILESS_MAIN(TstZovNFCeType)
#include "tst_zovnfcetype.moc"
