// The entry component over the project's pl_009o dictionary: the console's order of calls gives
// the note and its key, the layout class follows the schema package, the group properties, the
// field by group and position, and the rule switches (a note the rules refuse is not kept in the lot).
#include <kit/nfce/zovnfcedatasets.h>

#include <core/check.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfcelayouts.h>
#include <tests/support/testsupport.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

using namespace nfce;

// Each test function builds its own component, so no note, lot or switch passes from one to the
// next. They share only the dictionary path and the temporary directory, which is removed with
// this object.
class TstZovNFCeDataSets : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfcedatasets-XXXXXX")};
    // Set once before the tests and only read after that. Tests that need a different dictionary
    // get an edited copy from dicionario().
    QString m_dicionario;

    // Reads the project's dictionary, lets muda edit the text in place, writes the result as nome
    // in the temporary directory and returns its path. An empty string comes back if either file
    // fails to open. A nome used twice overwrites the earlier copy.
    QString dicionario(const QString &nome, const std::function<void(QString &)> &muda)
    {
        QFile f(m_dicionario);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QString texto = QString::fromUtf8(f.readAll());
        muda(texto);
        const QString caminho = m_dir.filePath(nome);
        QFile s(caminho);
        if (!s.open(QIODevice::WriteOnly))
            return {};
        // Closing, and so flushing, is left to the destructor of s, which runs before the caller
        // can load the returned path.
        s.write(texto.toUtf8());
        return caminho;
    }
    // Writes every value as text, numbers and dates included, in list order. Values are read as
    // UTF-8; names are looked up as Latin-1, so they must stay plain ASCII.
    static void set(TzovNFCeDataSets &ds, std::initializer_list<std::pair<const char *, const char *>> valores)
    {
        for (const auto &[c, v] : valores)
            ds.Campo(QLatin1String(c)).SetAsString(QString::fromUtf8(v));
    }
    // The console's calls for one note with one item and a cash payment.
    static void notaDoConsole(TzovNFCeDataSets &ds)
    {
        // The issuer gets only CNPJ, name and CRT. regras() counts on cMun_C10, UF_C12 and IE_C17
        // being absent, so filling them here would remove the refusal it expects. Salvar is left
        // to the caller, which can still add fields.
        ds.Incluir();
        set(ds, {{"versao_A02", "4.00"}, {"cUF_B02", "35"}, {"cNF_B03", "123"}, {"natOp_B04", "VENDA"}, {"mod_B06", "65"}, {"serie_B07", "1"},
                 {"nNF_B08", "77"}, {"dhEmi_B09", "2026-12-14T10:00:00-03:00"}, {"tpNF_B11", "1"}, {"idDest_B11a", "1"}, {"cMunFG_B12", "3550308"},
                 {"tpImp_B21", "4"}, {"tpEmis_B22", "1"}, {"tpAmb_B24", "2"}, {"finNFe_B25", "1"}, {"indFinal_B25a", "1"}, {"indPres_B25b", "1"},
                 {"procEmi_B26", "0"}, {"verProc_B27", "PDV"}, {"CNPJ_C02", "12345678000195"}, {"xNome_C03", "LOJA"}, {"CRT_C21", "1"},
                 {"modFrete_X02", "9"}, {"vProd_W07", "10.00"}, {"vNF_W16", "10.00"}});
        ds.IncluirPart(QStringLiteral("AUTXML"));
        set(ds, {{"CNPJ_GA02", "11222333000181"}});
        ds.SalvarPart(QStringLiteral("AUTXML"));
        ds.IncluirItem();
        // In homologation the first item carries the authority's fixed description.
        set(ds, {{"nItem_H02", "1"}, {"cProd_I02", "P1"}, {"cEAN_I03", "SEM GTIN"},
                 {"xProd_I04", "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"}, {"NCM_I05", "61091000"},
                 {"CFOP_I08", "5102"}, {"qCom_I10", "1"}, {"vUnCom_I10a", "10.00"}, {"vProd_I11", "10.00"}, {"cEANTrib_I12", "SEM GTIN"},
                 {"qTrib_I14", "1"}, {"vUnTrib_I14a", "10.00"}, {"indTot_I17b", "1"}, {"Orig_N11", "0"}, {"CSOSN_N12a", "102"}});
        // This part belongs to the item, so it is opened and saved between IncluirItem and
        // SalvarItem.
        ds.IncluirPart(QStringLiteral("I05G"));
        set(ds, {{"cCredPresumido_I05h", "SP000001"}});
        ds.SalvarPart(QStringLiteral("I05G"));
        ds.SalvarItem();
        ds.IncluirPart(QStringLiteral("YA"));
        set(ds, {{"indPag_YA01b", "0"}, {"tPag_YA02", "01"}, {"vPag_YA03", "10.00"}});
        ds.SalvarPart(QStringLiteral("YA"));
        set(ds, {{"vTroco_YA09", "0.00"}});
    }

private slots:
    // Qt Test runs this slot once, before the first test function.
    void initTestCase() { m_dicionario = TestSupport::buildPath("PDV_NFCE_DICIONARIO"); }

    void ordemDoConsole()
    {
        TzovNFCeDataSets ds;
        // The package goes in before the dictionary. Without it the same dictionary would yield
        // the layout of package 0, as componenteNovo shows.
        ds.SetVersaoEsquema(20);
        ds.SetXMLDicionario(m_dicionario);
        ds.SetDiretorioLogErro(m_dir.filePath(QStringLiteral("erro")));
        QCOMPARE(NomeLayout(ds.DataSetAtivo()), QStringLiteral("TzovDS_pl009o_NFCe"));
        ds.LoteNFCe().clear();
        notaDoConsole(ds);
        ds.Salvar();
        QCOMPARE(ds.State(), dsBrowse);
        QCOMPARE(ds.LoteNFCe().size(), 1);
        const QString xml = ds.LoteNFCe().last();
        // The fields stay readable after Salvar has returned the set to browse. notaDoConsole
        // never writes Id_A03 or cDV_B23, so both values come from the component.
        const QString id = ds.Campo(QStringLiteral("Id_A03")).AsString();
        QVERIFY(QRegularExpression(QStringLiteral("^NFe\\d{44}$")).match(id).hasMatch());
        // A lot entry starts directly at infNFe, with no XML declaration or outer element. This is
        // a text comparison, so the order of the attributes matters too.
        QVERIFY(xml.startsWith(QStringLiteral("<infNFe Id=\"%1\" versao=\"4.00\">").arg(id)));
        // Written as "123" and read back padded to eight digits, the width this number has inside
        // the 44-digit key.
        QCOMPARE(ds.Campo(QStringLiteral("cNF_B03")).AsString(), QStringLiteral("00000123"));
        QCOMPARE(ds.Campo(QStringLiteral("cDV_B23")).AsString(), id.right(1));
        QVERIFY(xml.contains(QStringLiteral("<autXML><CNPJ>11222333000181</CNPJ></autXML>")));
        QVERIFY(xml.contains(QStringLiteral("<gCred><cCredPresumido>SP000001</cCredPresumido></gCred>")));
        // The lot accumulates: a second note follows the first.
        notaDoConsole(ds);
        // The second note repeats number 77 and all the other fields, yet it is still appended:
        // the lot does not filter duplicates.
        ds.Salvar();
        QCOMPARE(ds.LoteNFCe().size(), 2);
    }

    void escolhaDoLayout_data()
    {
        // Column names and types must match the QFETCH calls in escolhaDoLayout. The number is the
        // package index; neighbouring packages may share a class, as 0 and 2 do.
        QTest::addColumn<int>("versao");
        QTest::addColumn<QString>("classe");
        QTest::newRow("0 pl_006n") << 0 << "TzovDS_pl006n_NFCe";
        QTest::newRow("2 pl_006q") << 2 << "TzovDS_pl006n_NFCe";
        QTest::newRow("4 pl_007a") << 4 << "TzovDS_pl007a_NFCe";
        QTest::newRow("7 pl_008c") << 7 << "Tzov_pl008c_NFCe";
        QTest::newRow("13 pl_008i") << 13 << "Tzov_pl008h_NFCe";
        QTest::newRow("15 pl_009") << 15 << "Tzov_pl009_NFCe";
        QTest::newRow("18 pl_009m") << 18 << "TzovDS_pl009m_NFCe";
        QTest::newRow("20 pl_009o") << 20 << "TzovDS_pl009o_NFCe";
    }
    void escolhaDoLayout()
    {
        QFETCH(int, versao);
        QFETCH(QString, classe);
        TzovNFCeDataSets ds;
        ds.SetVersaoEsquema(versao);
        QCOMPARE(NomeLayout(ds.DataSetAtivo()), classe);
        QVERIFY(ds.ListDataSets().empty());  // the package alone leaves the set without tables
        // Every row loads the same pl_009o dictionary, which shows that the class depends on the
        // package and not on the dictionary's contents.
        ds.SetXMLDicionario(m_dicionario);
        QCOMPARE(NomeLayout(ds.DataSetAtivo()), classe);
        QVERIFY(!ds.ListDataSets().empty());
    }

    void componenteNovo()
    {
        TzovNFCeDataSets ds;
        // The package already reads 0, but the initial layout is not the one for package 0. That
        // one appears only once the dictionary is loaded.
        QCOMPARE(int(ds.VersaoEsquema()), 0);
        QCOMPARE(NomeLayout(ds.DataSetAtivo()), QStringLiteral("Tzov_pl009g_NFCe"));
        // Before a dictionary is loaded the group properties return null; once tables are loaded,
        // a missing group throws instead, as semGrupoYA checks.
        QCOMPARE(ds.YA(), nullptr);
        QCOMPARE(ds.B(), nullptr);
        ds.SetXMLDicionario(m_dicionario);
        QCOMPARE(NomeLayout(ds.DataSetAtivo()), QStringLiteral("TzovDS_pl006n_NFCe"));
        QCOMPARE(ds.YA()->Name(), QStringLiteral("YA"));

        try {
            ds.SetVersaoEsquema(21);
            QFAIL("package 21 accepted");
        } catch (const EzovNFCeVersaoEsquemaInvalidaException &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Versão de esquema não suportada ")));
            QVERIFY(e.message().endsWith(QStringLiteral(", o NFCeDataSets suporta apenas versões de esquema a partir de pl_006n")));
        }
        // The refused package leaves the component without a usable set, so even starting a note
        // throws.
        QVERIFY_THROWS_EXCEPTION(EzovNFCeException, ds.Incluir());
        ds.SetVersaoEsquema(20);  // writing the package again gives a set back
        QVERIFY(ds.ListDataSets().empty());
    }

    void semGrupoYA()
    {
        const QString semYA = dicionario(QStringLiteral("semYA.xml"), [](QString &t) {
            const qsizetype i = t.indexOf(QStringLiteral("  <YA>"));
            // The 6 is the length of the closing tag plus its newline, so the cut ends after the
            // whole line. With the opening at 100 and the closing tag at 400, f is 406 and 306
            // characters go. The search relies on the two-space indent and LF line endings.
            const qsizetype f = t.indexOf(QStringLiteral("</YA>\n")) + 6;
            t.remove(i, f - i);
        });
        TzovNFCeDataSets ds;
        ds.SetVersaoEsquema(20);
        try {
            ds.SetXMLDicionario(semYA);
            QFAIL("dictionary without YA loaded");
        } catch (const EzovDataSetException &e) {
            QCOMPARE(e.message(), QStringLiteral("Parte YA não encontrada."));
        }
        // The failed load is remembered: asking for the group afterwards throws the same message
        // rather than returning null.
        try {
            ds.YA();
            QFAIL("YA without its group");
        } catch (const EzovDataSetException &e) {
            QCOMPARE(e.message(), QStringLiteral("Parte YA não encontrada."));
        }
    }

    void campoPorPosicao()
    {
        const QString comRec = dicionario(QStringLiteral("rec.xml"), [](QString &t) {
            // rec holds comma-separated group=position pairs, so one field can answer to several
            // places. The lower-case c here and the "b" looked up below show that case is ignored
            // on both sides.
            t.replace(QStringLiteral("<campo nome=\"xNome_C03\""), QStringLiteral("<campo nome=\"xNome_C03\" rec=\"B=7,c=3\""));
            // Position 30 begins with the same digit as 3, so the lookups below also prove that
            // positions are compared whole.
            t.replace(QStringLiteral("<campo nome=\"xFant_C04\""), QStringLiteral("<campo nome=\"xFant_C04\" rec=\"C=30\""));
        });
        TzovNFCeDataSets ds;
        try {
            ds.Campo(QStringLiteral("C"), 3);
            QFAIL("found without tables");
        } catch (const EzovNFCeCheckParamsException &e) {
            QCOMPARE(e.message(), QStringLiteral("Não existem DataSets carregados. Verifique se o XMLDicionário foi informado."));
        }
        ds.SetVersaoEsquema(20);
        ds.SetXMLDicionario(comRec);
        QCOMPARE(ds.Campo(QStringLiteral("C"), 3).FieldName(), QStringLiteral("xNome_C03"));
        QCOMPARE(ds.Campo(QStringLiteral("b"), 7).FieldName(), QStringLiteral("xNome_C03"));
        QCOMPARE(ds.Campo(QStringLiteral("C"), 30).FieldName(), QStringLiteral("xFant_C04"));
        try {
            ds.Campo(QString(), 1);
            QFAIL("found without group");
        } catch (const EzovNFCeCheckParamsException &e) {
            QCOMPARE(e.message(), QStringLiteral("O Grupo deve ser informado para encontrar o campo desejado."));
        }
        // A well-formed request that matches nothing raises a different exception type from the
        // parameter errors above.
        try {
            ds.Campo(QStringLiteral("C"), 4);
            QFAIL("found a field at C=4");
        } catch (const EzovDataSetFieldNotFoundException &e) {
            QCOMPARE(e.message(), QStringLiteral("Não foi encontrado campo configurado para o Grupo C na posição 4"));
        }
    }

    void regras_data()
    {
        QTest::addColumn<bool>("negocio");
        QTest::addColumn<bool>("brevan");
        // Each switch is tried alone; either one is enough to refuse the note, with the same
        // message.
        QTest::newRow("desligadas") << false << false;
        QTest::newRow("regras de negócio") << true << false;
        QTest::newRow("regras do kit") << false << true;
    }
    void regras()
    {
        QFETCH(bool, negocio);
        QFETCH(bool, brevan);
        TzovNFCeDataSets ds;
        ds.SetVersaoEsquema(20);
        ds.SetXMLDicionario(m_dicionario);
        ds.SetValidaRegrasNegocio(negocio);
        ds.SetValidaRegrasNegocioBrevan(brevan);
        notaDoConsole(ds);
        if (!negocio && !brevan) {
            ds.Salvar();
            QCOMPARE(ds.LoteNFCe().size(), 1);
            return;
        }
        // The console's note has no issuer's address: refused, and not kept in the lot.
        ds.SetExcecoesDeRegras(QStringLiteral("GB09.1 GB09_4"));
        // The exceptions name only GB09 rules, so GC10 still applies. The text is compared whole,
        // including the CRLF before the field name.
        try {
            ds.Salvar();
            QFAIL("saved");
        } catch (const EzovNFCeRuleException &e) {
            QCOMPARE(e.message(), QStringLiteral("[GC10]: 272 - Rejeição: Código Município do emitente inexistente.\r\nVerifique o Campo: cMun_C10"));
        }
        QVERIFY(ds.LoteNFCe().isEmpty());
        // After a refusal the same component can start a new note. With the address fields added
        // it is saved, and a lot size of 1 confirms that the refused one left nothing behind.
        notaDoConsole(ds);
        set(ds, {{"cMun_C10", "3550308"}, {"UF_C12", "SP"}, {"IE_C17", "110042490114"}});
        ds.Salvar();
        QCOMPARE(ds.LoteNFCe().size(), 1);
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after it
// for the program to link.
PDV_TEST_GUILESS_MAIN(TstZovNFCeDataSets)
#include "tst_zovnfcedatasets.moc"
