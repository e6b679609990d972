// The fiscal layer's code tables and helpers: CFOP sets, state codes and offsets, the item CFOP,
// CEST, XML text, volumes, log clean-up, the registry reply, the SUFRAMA file and the note check.
#include <fiscal/notas/nfe.h>

#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <platform/nfecadastro/consultacadastro.h>
#include <tests/support/sqlteste.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Runs one TNFe object through its code tables, text helpers, folder clean-ups and database
// checks, and compares the answers with literal values. A slot with a _data partner is run by
// QtTest once per row, and its QFETCH names must match the columns declared there. Slots that read
// tables call abreBanco() first, insert their rows through sql() and then open the transaction
// they hand to the call. cleanup() runs after each slot and each row, so no database outlives the
// row that opened it. m_nfe is the one object kept across all slots.
class TstNfe : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir on purpose: members are destroyed in reverse order, so the database
    // closes before its directory is removed. cleanup() keeps the same order.
    std::unique_ptr<FbDatabase> m_db;
    TNFe m_nfe;

    // Dereferences m_db directly, so abreBanco() must have run in the same slot. Values go in by
    // position, one for each ? in the statement.
    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    void abreBanco()
    {
        // QTemporaryDir replaces the X letters with random ones and deletes the directory with the
        // object. Each call therefore works on a database copy of its own, and rows inserted by
        // one test cannot reach another.
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/nfe-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);
    }
    // A series of model 55 in Manaus and a SUFRAMA customer in Boa Vista; note 7 in status `sts`.
    void notaComCliente(const QString &sts)
    {
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (1302603, 'MANAUS', 'AM')"));
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (1400100, 'BOA VISTA', 'RR')"));
        // The series' municipality is in AM and the customer's in RR, so suframa() would notice if
        // ufOrigem and ufDestino were swapped.
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_NRA, DOF_MUN) "
                           "values (1, '55', '1', 122, 1302603)"));
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_ISF, CLI_MUN) "
                           "values ('CNPJ', '11222333000181', 'LOJA NORTE', '200123456', 1400100)"));
        // No note number is inserted: the series holds 122 as its last one, and suframa() expects
        // the note to be 123. The access key carries the same 123, in the nine digits after model
        // 55 and series 001.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOD, NFS_SER, NFS_DTE, NFS_TPC, NFS_INC, "
                           "NFS_CHA, NFS_STS) values (7, 1, '55', '1', ?, 'CNPJ', '11222333000181', ?, ?)"),
            {QDate(2024, 3, 5), QStringLiteral("13240311222333000181550010000001231000001230"), sts});
    }

private slots:
    // The order matters: the attachment is dropped first, so the database file is no longer open
    // when its directory is deleted. In slots without a database both pointers are null and
    // reset() does nothing.
    void cleanup()
    {
        m_db.reset();
        m_dir.reset();
    }

    // One text column serves three tables: the two CFOP sets answer S or N, the state table
    // answers the IBGE code or an empty text.
    void codigos_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("devolução 5202") << "devolucao" << "5202" << "S";
        QTest::newRow("venda 5102 não é devolução") << "devolucao" << "5102" << "N";
        // A dotted or blank-padded CFOP counts as not listed, although 5202 itself is. The lookup
        // compares the text as given, so callers have to pass the bare four digits.
        QTest::newRow("devolução com ponto") << "devolucao" << "5.202" << "N";
        QTest::newRow("devolução com branco") << "devolucao" << " 5202" << "N";
        QTest::newRow("partilha 6552") << "partilha" << "6552" << "S";
        QTest::newRow("6108 fora da lista") << "partilha" << "6108" << "N";
        QTest::newRow("IBGE SP") << "ibge" << "SP" << "35";
        QTest::newRow("IBGE AC") << "ibge" << "AC" << "12";
        // State letters are not folded to upper case: sp gives the same empty answer as XX, which
        // is no state at all.
        QTest::newRow("IBGE minúsculas") << "ibge" << "sp" << "";
        QTest::newRow("IBGE não é estado") << "ibge" << "XX" << "";
    }
    void codigos()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        // The two set names are matched here and any other value of tabela goes to the state
        // table, so a new table name needs a branch before the last else.
        if (tabela == QLatin1String("devolucao"))
            QCOMPARE(m_nfe.CFOPDevolucao(valor) ? QStringLiteral("S") : QStringLiteral("N"), esperado);
        else if (tabela == QLatin1String("partilha"))
            QCOMPARE(m_nfe.CFOPPartilha(valor) ? QStringLiteral("S") : QStringLiteral("N"), esperado);
        else
            QCOMPARE(m_nfe.R_Cod_Uf_IBGE(valor), esperado);
    }

    // The rows sit on the edges where the answer changes. SP gives -03:00 on 31/12/2019, -02:00 on
    // both the first and the last day of 2020, and -03:00 again in 2021.
    void fuso_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("SP 2021") << "SP" << QDate(2021, 6, 1) << "-03:00";
        QTest::newRow("SP 2019") << "SP" << QDate(2019, 12, 31) << "-03:00";
        QTest::newRow("SP 2020") << "SP" << QDate(2020, 1, 1) << "-02:00";
        QTest::newRow("SP fim de 2020") << "SP" << QDate(2020, 12, 31) << "-02:00";
        QTest::newRow("MT 2021") << "MT" << QDate(2021, 6, 1) << "-04:00";
        QTest::newRow("MT 2020") << "MT" << QDate(2020, 6, 1) << "-03:00";
        QTest::newRow("AM 2021") << "AM" << QDate(2021, 6, 1) << "-04:00";
        // BA keeps -03:00 in the year in which the SP and MT rows move by one hour, so the shift
        // depends on the state as well as on the date.
        QTest::newRow("BA 2020") << "BA" << QDate(2020, 6, 1) << "-03:00";
        QTest::newRow("AC 2021") << "AC" << QDate(2021, 6, 1) << "-05:00";
        // The day of the change already belongs to the new offset: 10/11/2013 gives -05:00 and the
        // day before still -04:00.
        QTest::newRow("AC desde 10/11/2013") << "AC" << QDate(2013, 11, 10) << "-05:00";
        QTest::newRow("AC antes") << "AC" << QDate(2013, 11, 9) << "-04:00";
        // An unknown or lower-case state gives an empty text, not a default offset, so a caller
        // can tell that nothing was found.
        QTest::newRow("não é estado") << "XX" << QDate(2021, 6, 1) << "";
        QTest::newRow("minúsculas") << "sp" << QDate(2021, 6, 1) << "";
    }
    void fuso()
    {
        QFETCH(QString, uf);
        QFETCH(QDate, dia);
        QFETCH(QString, esperado);
        QCOMPARE(m_nfe.GetFuso(uf, dia), esperado);
    }

    void cfopItem_data()
    {
        // Arguments in the call's order; SAS as text.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("troca401");
        QTest::addColumn<QString>("esperado");
        // Packs the ten texts in the order in which cfopItem() takes them out again as args[0] to
        // args[9]. All have one type, so the compiler would not notice two of them exchanged.
        const auto linha = [](const char *cfnf, const char *cfop, const char *ter, const char *tri, const char *sas,
                              const char *nota, const char *icm, const char *contrib, const char *cc,
                              const char *cnc) {
            QStringList l;
            for (const char *v : {cfnf, cfop, ter, tri, sas, nota, icm, contrib, cc, cnc})
                l << QString::fromLatin1(v);
            return l;
        };
        // With icm S the buyer decides which rule code replaces the item's: a contributor takes cc
        // (5102 becomes 5405), a non-contributor cnc (5101 becomes 5933 in the next row).
        QTest::newRow("contribuinte tributado") << linha("", "5102", "", "", "0", "", "S", "S", "5405", "") << false << "5405";
        QTest::newRow("não contribuinte tributado") << linha("", "5101", "", "", "0", "", "S", "N", "", "5933") << false << "5933";
        // A note of CFOP 5917 maps the item's code by itself: 5102 to 5114, and 5101 to 5113.
        QTest::newRow("consignação 5102") << linha("", "5102", "", "", "0", "5917", "", "", "", "") << false << "5114";
        QTest::newRow("consignação 5101") << linha("", "5101", "", "", "0", "5917", "", "", "", "") << false << "5113";
        // Same rule arguments as in the first row, yet the answer is 5114 and not 5405: the 5917
        // mapping wins over the rule codes.
        QTest::newRow("consignação ignora regra") << linha("", "5102", "", "", "0", "5917", "S", "S", "5405", "") << false << "5114";
        QTest::newRow("5101 sem mais nada") << linha("", "5101", "", "", "0", "", "", "", "", "") << false << "5101";
        // With S in both cfnf and ter the code moves up by one: 6107 to 6108, 1201 to 1202. The
        // row with N in cfnf shows that ter alone is not enough.
        QTest::newRow("revenda 6107") << linha("S", "6107", "S", "", "0", "", "", "", "", "") << false << "6108";
        QTest::newRow("revenda 1201") << linha("S", "1201", "S", "", "0", "", "", "", "", "") << false << "1202";
        QTest::newRow("revenda sem PRS_CFNF") << linha("N", "6107", "S", "", "0", "", "", "", "", "") << false << "6107";
        QTest::newRow("consignado 6102") << linha("S", "6102", "C", "", "0", "", "", "", "", "") << false << "6115";
        // For 6102 under tri S the SAS amount decides: 12 gives 6404, 0 leaves 6102. The 5102 row
        // below changes to 5405 with a SAS of 0.
        QTest::newRow("ST 6102 com SAS") << linha("", "6102", "", "S", "12", "", "", "", "", "") << false << "6404";
        QTest::newRow("ST 6102 sem SAS") << linha("", "6102", "", "S", "0", "", "", "", "", "") << false << "6102";
        QTest::newRow("ST 5102") << linha("", "5102", "", "S", "0", "", "", "", "", "") << false << "5405";
        // The result fits two steps in this order: the resale step turns 5101 into 5102, then the
        // substitution step turns 5102 into 5405. Without the resale flags 5101 stays as it is, as
        // the last row shows.
        QTest::newRow("ST revenda 5101 vira 5405") << linha("S", "5101", "S", "S", "0", "", "", "", "", "") << false << "5405";
        // The flag alone makes the difference: the next row has the same ten arguments and no
        // flag, and keeps 5101.
        QTest::newRow("ST 5101 com troca 401") << linha("", "5101", "", "S", "0", "", "", "", "", "") << true << "5401";
        QTest::newRow("ST 5101 sem troca") << linha("", "5101", "", "S", "0", "", "", "", "", "") << false << "5101";
    }
    void cfopItem()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, troca401);
        QFETCH(QString, esperado);
        // SAS travels as text in args and becomes an amount here, because ConfigCFOPItem takes a
        // Currency in that position.
        const Currency sas = Currency::fromDouble(args[4].toDouble());
        QCOMPARE(m_nfe.ConfigCFOPItem(args[0], args[1], args[2], args[3], sas, args[5], args[6], args[7], args[8],
                                      args[9], troca401),
                 esperado);
    }

    void cest()
    {
        abreBanco();
        sql(QStringLiteral("insert into CEST (CES_COD, CES_NCM, CES_CAT) values ('2806300', '6109', 1)"));
        sql(QStringLiteral("insert into CEST (CES_COD, CES_NCM, CES_CAT) values ('2899900', '61091000', 28)"));
        sql(QStringLiteral("insert into CEST (CES_COD, CES_NCM, CES_CAT) values ('0100100', '4011', null)"));
        // Opened after the three inserts, so the transaction can see them.
        FbTransaction t(*m_db);

        // The last statement is state shared through LookupSql. It is emptied first, so that the
        // check after the next two calls proves that neither of them ran a lookup.
        LookupSql::setLastStatement(QString());
        // CST 90 with a zero amount and CST 00 with an amount of 5 both answer empty without
        // touching the table. Further down, 90 with just 0.01 does search.
        QCOMPARE(m_nfe.LocateCest(t, QStringLiteral("61091000"), QStringLiteral("90"), Currency()), QString());
        QCOMPARE(m_nfe.LocateCest(t, QStringLiteral("61091000"), QStringLiteral("00"), Currency::fromDouble(5)), QString());
        QVERIFY2(LookupSql::lastStatement().isEmpty(), qPrintable(LookupSql::lastStatement()));

        // The full code's row is of category 28: the 4-digit prefix answers.
        QCOMPARE(m_nfe.LocateCest(t, QStringLiteral("61091000"), QStringLiteral("90"), Currency::fromDouble(0.01)),
                 QStringLiteral("2806300"));
        // Shows that lookups are recorded at all; without it the emptiness check above could pass
        // for the wrong reason.
        QVERIFY(LookupSql::lastStatement().contains(QLatin1String("CEST")));
        // CST 60, and 500 and 10 in the calls below, search even with a zero amount, unlike 90.
        QCOMPARE(m_nfe.LocateCest(t, QStringLiteral("61091000"), QStringLiteral("60"), Currency()), QStringLiteral("2806300"));
        // No row holds 40111000, so the prefix 4011 answers. That row's category is null, which
        // does not exclude it as category 28 excludes the other one.
        QCOMPARE(m_nfe.LocateCest(t, QStringLiteral("40111000"), QStringLiteral("500"), Currency()), QStringLiteral("0100100"));
        QCOMPARE(m_nfe.LocateCest(t, QStringLiteral("85171231"), QStringLiteral("10"), Currency()), QString());
    }

    void textoXml_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // Characters are exchanged one for one: the euro sign becomes C and the hash a blank. Next
        // to the blank already there, this leaves two blanks before the 1.
        QTest::newRow("euro e cerquilha") << "€ #1" << "C  1";
        QTest::newRow("acentos") << "Calção Açaí Ônibus" << "Calcao Acai Onibus";
        // Trimming has to come after the exchange: ª and º turn into blanks themselves, and
        // trimming first would leave those at the ends.
        QTest::newRow("brancos nas pontas depois da troca") << "  ª Blusa º " << "Blusa";
        // Characters without an entry pass unchanged, and so does the ampersand: this call does no
        // XML escaping.
        QTest::newRow("fora da tabela fica") << "è & ñ" << "è & ñ";
        QTest::newRow("£ e ¡") << "a£b¡c" << "a b c";
    }
    void textoXml()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(m_nfe.RemoveInvalidoXml(texto), esperado);
    }

    void volume_data()
    {
        QTest::addColumn<double>("qtde");
        QTest::addColumn<QString>("especie");
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QString>("numVol");
        QTest::addColumn<double>("liquido");
        QTest::addColumn<double>("bruto");
        QTest::addColumn<bool>("esperado");
        // An especie made of blanks counts as empty, so with all amounts at zero there is no
        // volume to write.
        QTest::newRow("nada") << 0.0 << "   " << "" << "" << 0.0 << 0.0 << false;
        QTest::newRow("quantidade") << 1.0 << "" << "" << "" << 0.0 << 0.0 << true;
        QTest::newRow("espécie") << 0.0 << " CX " << "" << "" << 0.0 << 0.0 << true;
        QTest::newRow("número") << 0.0 << "" << "" << "12" << 0.0 << 0.0 << true;
        QTest::newRow("peso bruto") << 0.0 << "" << "" << "" << 0.0 << 0.5 << true;
        // A quantity has to be above zero to count; -1 is treated like no quantity, not like a
        // filled field.
        QTest::newRow("quantidade negativa") << -1.0 << "" << "" << "" << 0.0 << 0.0 << false;
    }
    void volume()
    {
        QFETCH(double, qtde);
        QFETCH(QString, especie);
        QFETCH(QString, marca);
        QFETCH(QString, numVol);
        QFETCH(double, liquido);
        QFETCH(double, bruto);
        QFETCH(bool, esperado);
        QCOMPARE(m_nfe.ValidaVolume(Currency::fromDouble(qtde), especie, marca, numVol, Currency::fromDouble(liquido),
                                    Currency::fromDouble(bruto)),
                 esperado);
    }

    // Runs both clean-ups in one folder: DeletaLogNfe chooses by extension and age, DeletaImagem
    // by exact file name.
    void limpezaLogs()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/nfelog-XXXXXX"));
        // The date is passed in, so the result does not depend on the day of the run. Counted from
        // 31/03/2024, 30 days back is 01/03 and 31 days back is 29/02.
        const QDate hoje(2024, 3, 31);
        const auto cria = [&](const QString &nome, int dias) {
            QFile f(dir.filePath(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<x/>");
            // The buffered bytes must reach the file before its time is set; a write at closing
            // would move the modification time back to now.
            f.flush();
            QVERIFY(f.setFileTime(QDateTime(hoje.addDays(-dias), QTime(12, 0)), QFileDevice::FileModificationTime));
        };
        cria(QStringLiteral("30dias.xml"), 30);
        cria(QStringLiteral("31dias.xml"), 31);
        cria(QStringLiteral("ontem.xml"), 1);
        cria(QStringLiteral("velho.log"), 90);
        // The limit is more than 30 days: the 31-day file goes and the 30-day one stays. velho.log
        // is 90 days old and survives because of its extension.
        m_nfe.DeletaLogNfe(dir.path(), hoje);
        QStringList ficam = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(ficam, QStringList({QStringLiteral("30dias.xml"), QStringLiteral("ontem.xml"), QStringLiteral("velho.log")}));

        // The pictures' clean-up takes only its two files.
        for (const char *nome : {"Imagem.JPG", "Imagem.BMP", "Foto.JPG"}) {
            // The QFile closes at the end of each turn, so no file is still open when DeletaImagem
            // tries to remove it.
            QFile f(dir.filePath(QLatin1String(nome)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        m_nfe.DeletaImagem(dir.path());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Imagem.JPG"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Imagem.BMP"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Foto.JPG"))));
    }

    void valorTag()
    {
        // cStatus stands before cStat on purpose: a search for the bare prefix would stop there
        // and answer 9 instead of 111.
        const QString xml = QStringLiteral("<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\">"
                                           "<infCons><cStatus>9</cStatus><cStat>111</cStat><UF>SP</UF></infCons>"
                                           "</retConsCad>");
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), xml), QStringLiteral("111"));
        // For a tag with children the answer is the inner markup; its first nine characters are
        // exactly <cStatus>.
        QCOMPARE(GetValorTag(QStringLiteral("infCons"), xml).left(9), QStringLiteral("<cStatus>"));
        // The opening tag of retConsCad has attributes and must still be found, with none of them
        // in the answer.
        QCOMPARE(GetValorTag(QStringLiteral("retConsCad"), xml).left(9), QStringLiteral("<infCons>"));
        QCOMPARE(GetValorTag(QStringLiteral("xMotivo"), xml), QString());
        // A tag that is never closed reads as absent: the text is empty, not the 111 that follows
        // it.
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), QStringLiteral("<cStat>111")), QString());
    }

    // One object takes three replies in turn, so the checks also show which fields a later reply
    // replaces, clears or leaves alone.
    void dadosClientes()
    {
        NfeConsultaCadastroEmulator consulta;
        const QString nomeLongo = QStringLiteral("CONFECCOES A & B DO NORTE E NORDESTE LTDA - FILIAL 0001 E 0002");
        consulta.respostas.insert(QStringLiteral("11222333000181"),
                                  NfeConsultaCadastroEmulator::respostaUmaOcorrencia(
                                      {{QStringLiteral("IE"), QStringLiteral("110.042.490.114")},
                                       {QStringLiteral("CNPJ"), QStringLiteral("11222333000181")},
                                       {QStringLiteral("xNome"), nomeLongo},
                                       {QStringLiteral("xFant"), QStringLiteral("A & B")},
                                       {QStringLiteral("xRegApur"), QStringLiteral("NORMAL - REGIME PERIÓDICO")},
                                       {QStringLiteral("dIniAtiv"), QStringLiteral("2001-02-28")},
                                       {QStringLiteral("xLgr"), QStringLiteral("RUA DAS PALMEIRAS")},
                                       {QStringLiteral("nro"), QStringLiteral("1.234")},
                                       {QStringLiteral("xCpl"), QStringLiteral("SALA 1")},
                                       {QStringLiteral("xBairro"), QStringLiteral("CENTRO")},
                                       {QStringLiteral("cMun"), QStringLiteral("3550308")},
                                       {QStringLiteral("xMun"), QStringLiteral("SAO PAULO")},
                                       {QStringLiteral("CEP"), QStringLiteral("01001000")}},
                                      QStringLiteral("SP")));
        // This reply has no IE, a house number that is not numeric and an entity in capitals,
        // which has to be read as a plain ampersand.
        consulta.respostas.insert(QStringLiteral("22333444000100"),
                                  QStringLiteral("<retConsCad><infCons><cStat>111</cStat><xMotivo>ok</xMotivo>"
                                                 "<infCad><xNome>OUTRA</xNome><xFant>X &AMP; Y</xFant><ender><nro>S/N</nro></ender></infCad>"
                                                 "</infCons></retConsCad>"));
        // Status 112 comes with a name and an IE that must not be taken over.
        consulta.respostas.insert(QStringLiteral("33444555000100"),
                                  QStringLiteral("<retConsCad><infCons><cStat>112</cStat><xMotivo>Varias</xMotivo>"
                                                 "<infCad><xNome>NAO LIDO</xNome><IE>999</IE></infCad></infCons></retConsCad>"));

        TDadosClientes d;
        // The document is passed with its punctuation while the reply is stored under the bare
        // digits, and it has to be found all the same.
        d.DadosClientes(consulta, QStringLiteral("11.222.333/0001-81"), QStringLiteral("CNPJ"), QStringLiteral("SP"));
        QCOMPARE(d.CodMot(), 111);
        QCOMPARE(d.xMotivo(), QStringLiteral("Consulta cadastro com uma ocorrencia"));
        QCOMPARE(d.IE(), QStringLiteral("110042490114"));
        // The name is cut at 50 characters, which falls right after FILIAL; the ampersand counts
        // as one character.
        QCOMPARE(d.Nome(), QStringLiteral("CONFECCOES A & B DO NORTE E NORDESTE LTDA - FILIAL"));
        QCOMPARE(d.Nome().size(), 50);
        QCOMPARE(d.Fantasia(), QStringLiteral("A & B"));
        QCOMPARE(d.Abertura(), QDate(2001, 2, 28));
        // The dot in 1.234 is dropped as punctuation; it is not read as a decimal point.
        QCOMPARE(d.Nro(), 1234);
        QCOMPARE(d.xLgr(), QStringLiteral("RUA DAS PALMEIRAS"));
        QCOMPARE(d.xBairro(), QStringLiteral("CENTRO"));
        QCOMPARE(d.cMun(), QStringLiteral("3550308"));
        QCOMPARE(d.CEP(), QStringLiteral("01001000"));
        QCOMPARE(d.UF(), QStringLiteral("SP"));
        QCOMPARE(d.xRegApur(), QStringLiteral("NORMAL - REGIME PERIÓDICO"));

        // "S/N" keeps the number already held.
        d.DadosClientes(consulta, QStringLiteral("22333444000100"), QStringLiteral("CNPJ"), QStringLiteral("SP"));
        QCOMPARE(d.Nome(), QStringLiteral("OUTRA"));
        QCOMPARE(d.Fantasia(), QStringLiteral("X & Y"));
        QCOMPARE(d.Nro(), 1234);

        // Several entries: only the status is taken.
        d.DadosClientes(consulta, QStringLiteral("33444555000100"), QStringLiteral("CNPJ"), QStringLiteral("SP"));
        QCOMPARE(d.CodMot(), 112);
        QCOMPARE(d.xMotivo(), QStringLiteral("Varias"));
        QCOMPARE(d.Nome(), QStringLiteral("OUTRA"));
        // The IE of the first reply is gone, unlike the house number, and the 999 of this reply
        // was not read.
        QCOMPARE(d.IE(), QString());

        // A failed query reads as an empty reply.
        consulta.falha = QStringLiteral("Certificado não configurado");
        // A new object is needed here: d still holds values of earlier replies, which would hide
        // what an empty one sets.
        TDadosClientes vazio;
        vazio.DadosClientes(consulta, QStringLiteral("11222333000181"), QStringLiteral("CNPJ"), QStringLiteral("SP"));
        QCOMPARE(vazio.CodMot(), 0);
        QCOMPARE(vazio.xMotivo(), QString());
        QCOMPARE(vazio.Nome(), QString());
        // The failed query is counted along with the three answered ones.
        QCOMPARE(consulta.consultas, 4);
    }

    // Any status other than 1 among these rows refuses, with its label placed in the middle of the
    // message.
    void validaNF_data()
    {
        QTest::addColumn<QString>("sts");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("esperado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("autorizada") << "3" << 7 << false << "Nota fiscal já Autorizada em outro computador, favor verificar!";
        QTest::newRow("lote") << "6" << 7 << false << "Nota fiscal já Lote Em Processamento em outro computador, favor verificar!";
        // A status without a label still refuses; the empty label leaves two blanks in a row in
        // the text.
        QTest::newRow("outra letra") << "9" << 7 << false << "Nota fiscal já  em outro computador, favor verificar!";
        QTest::newRow("em digitação") << "1" << 7 << true << "";
        // The fixture holds note 7 alone, so code 8 finds no row, and a missing note passes.
        QTest::newRow("sem nota") << "3" << 8 << true << "";
    }
    void validaNF()
    {
        QFETCH(QString, sts);
        QFETCH(int, codigo);
        QFETCH(bool, esperado);
        QFETCH(QString, mensagem);
        abreBanco();
        notaComCliente(sts);
        // Has to exist before the call, because it collects the messages shown while it lives.
        // Comparing the whole list also proves that a refusal speaks once and an accepted note not
        // at all.
        MessageRecorder mensagens;
        FbTransaction t(*m_db);
        QCOMPARE(m_nfe.ValidaNF(t, codigo), esperado);
        QCOMPARE(mensagens.texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    }

    void suframa()
    {
        abreBanco();
        notaComCliente(QStringLiteral("3"));
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/sin-XXXXXX"));
        FbTransaction t(*m_db);

        // With no folder given the answer is empty, and the check below makes sure that nothing
        // was written into pasta either.
        QCOMPARE(m_nfe.GeraSINSUFRAMA(t, 7, QString()), QString());
        QVERIFY(QDir(pasta.path()).entryList(QDir::Files).isEmpty());

        const QString arquivo = m_nfe.GeraSINSUFRAMA(t, 7, pasta.path());
        // The file name is the note number followed directly by the year of issue: 123 and 2024.
        QCOMPARE(QFileInfo(arquivo).fileName(), QStringLiteral("1232024.SIN"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count("\r\n"), 11);
        // Equal counts of line feeds and CRLF pairs mean that no line ends in a bare line feed.
        // The file is read without text mode, which could translate them.
        QCOMPARE(bytes.count('\n'), 11);
        // value() gives an empty text for a missing line, so a short file fails a comparison
        // instead of going out of range.
        const QStringList linhas = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        QCOMPARE(linhas.value(0), QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
        QVERIFY2(linhas.value(1).startsWith(QLatin1String("<lote nro=\"123\" versao_sw=\"6.0\" dtEmissao=\"05/03/2024\" xmlns=\"")),
                 qPrintable(linhas.value(1)));
        QVERIFY(linhas.value(1).contains(QLatin1String(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"")));
        QCOMPARE(linhas.value(2), QStringLiteral("<inscSufDestinatario>200123456</inscSufDestinatario>"));
        QCOMPARE(linhas.value(3), QStringLiteral("<ufDestino>RR</ufDestino>"));
        QCOMPARE(linhas.value(4), QStringLiteral("<ufOrigem>AM</ufOrigem>"));
        QCOMPARE(linhas.value(5), QStringLiteral("<qtdeNF>1</qtdeNF>"));
        QCOMPARE(linhas.value(6), QStringLiteral("<notasFiscais>"));
        QCOMPARE(linhas.value(7), QStringLiteral("<notaFiscal chaveAcesso=\"13240311222333000181550010000001231000001230\" "
                                                 "txZero=\"false\">"));
        QCOMPARE(linhas.mid(8, 3), QStringList({QStringLiteral("</notaFiscal>"), QStringLiteral("</notasFiscais>"),
                                                QStringLiteral("</lote>")}));

        // A code with no note gives empty number, date and key.
        const QString nada = m_nfe.ConteudoSINSUFRAMA(t, 99);
        // The text is built even without a note, so a caller gets a complete skeleton with empty
        // fields and no error.
        QVERIFY(nada.contains(QLatin1String("<lote nro=\"\" versao_sw=\"6.0\" dtEmissao=\"\"")));
        QVERIFY(nada.contains(QLatin1String("chaveAcesso=\"\"")));
    }
};

// The Q_OBJECT class lives in this .cpp, so the output of moc is included right after; the slots
// are found through it.
PDV_TEST_GUILESS_MAIN(TstNfe)
#include "tst_nfe.moc"
