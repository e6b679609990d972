// The NF-e XML export on an upgraded database: the folder tree and file names per issuer of a
// number range, the states chosen, the refusals, the cloud key of a voided note, and the mail to
// the accountant at a real SMTP server on the loopback (production only, a refused connection).
#include <fiscal/notas/movnotafiscalexportanfe_rules.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfedanfe.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/smtpsink.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {
// The note XML, the branch row and the stored keys spell these digits out by hand, and
// emailAoContador expects them punctuated as 11.222.333/0001-81. A change here has to be made in
// those places too.
const char *const kExpCnpj = "11222333000181";
// Twenty-five fixed digits and the note number padded to nineteen give a key of 44 digits. For n =
// 5 the tail is eighteen zeros and a 5, so a test can work out a file name from the number alone.
QString expChave(int n)
{
    return QStringLiteral("3526011122233300018155001%1").arg(n, 19, 10, QLatin1Char('0'));
}

// An authorised note as the DANFE reads it: model 55 or 65 (with its QR code), number n.
QString expNotaAutorizada(const QString &modelo, int n, const QString &chave)
{
    // The model decides two parts of the text: 65 gets tpImp 4 and the infNFeSupl block, 55 gets
    // tpImp 1 and nothing in that place.
    const bool nfce = modelo == QLatin1String("65");
    // Marker %1 stands twice, in the Id of infNFe and in chNFe of the protocol, so both carry the
    // same key. The single arg call fills the five markers in one pass, so a percent sign inside a
    // value would not be taken for another marker. The amounts agree with each other: 10.00 at 18%
    // gives 1.80.
    return QStringLiteral(
               "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe%1\" "
               "versao=\"4.00\"><ide><cUF>35</cUF><natOp>VENDA</natOp><mod>%2</mod><serie>1</serie><nNF>%3</nNF>"
               "<dhEmi>2026-01-14T10:00:00-03:00</dhEmi><tpNF>1</tpNF><tpImp>%4</tpImp><tpEmis>1</tpEmis>"
               "<tpAmb>2</tpAmb></ide><emit><CNPJ>11222333000181</CNPJ><xNome>LOJA MODELO LTDA</xNome><enderEmit>"
               "<xLgr>RUA A</xLgr><nro>10</nro><xBairro>CENTRO</xBairro><xMun>SAO PAULO</xMun><UF>SP</UF>"
               "</enderEmit><IE>111222333444</IE></emit><det nItem=\"1\"><prod><cProd>P1</cProd>"
               "<xProd>CAMISETA</xProd><NCM>61091000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom>"
               "<vUnCom>10.00</vUnCom><vProd>10.00</vProd></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST>"
               "<vBC>10.00</vBC><pICMS>18.00</pICMS><vICMS>1.80</vICMS></ICMS00></ICMS></imposto></det><total>"
               "<ICMSTot><vBC>10.00</vBC><vICMS>1.80</vICMS><vProd>10.00</vProd><vNF>10.00</vNF></ICMSTot></total>"
               "<transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag></pag>"
               "</infNFe>%5</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>%1</chNFe>"
               "<dhRecbto>2026-01-14T10:00:05-03:00</dhRecbto><nProt>135260000000001</nProt><cStat>100</cStat>"
               "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
        .arg(chave, modelo, QString::number(n), nfce ? QStringLiteral("4") : QStringLiteral("1"),
             nfce ? QStringLiteral("<infNFeSupl><qrCode>https://hom.sp/qrcode?p=1</qrCode><urlChave>"
                                   "https://hom.sp/consulta</urlChave></infNFeSupl>")
                  : QString());
}
} // namespace

// One database, one mail sink and one data folder serve the whole run, and Qt Test calls the slots
// in the order they are declared. The tests that export therefore set the station's properties
// first and write under a folder name of their own, and a test that alters a seeded note has to
// put it back for the ones after it.
class TstMovNotaFiscalExportaNfe : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Members are destroyed in reverse order, so the database and the sink go before m_dir removes
    // the folder that holds their files.
    std::unique_ptr<FbDatabase> m_db;
    // The sink is never emptied between tests, so a test compares the number of messages before
    // and after its own step instead of expecting a fixed total.
    std::unique_ptr<SmtpSink> m_sink;
    // Holds the single row of station properties that the rules receive; propriedades() builds it
    // anew.
    TClientDataSet m_prop;

    // Usable only once initTestCase has created m_dir.
    QString p(const QString &nome) const { return m_dir->filePath(nome); }
    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    QVariant valor(const QString &texto) { return TestSupport::valorSql(*m_db, texto, {}); }
    // Rebuilds the property row. The same value goes to PRS_AAMB and PRS_CAMB, 2 for homologation
    // and 1 for production, and adan picks the DANFE layout.
    void propriedades(int aamb, int adan = 1)
    {
        // The old fields are dropped first because this runs many times on the same dataset, and
        // adding the fields again on top of the old ones would repeat them.
        m_prop.Close();
        m_prop.ClearFields();
        m_prop.AddField(QStringLiteral("PRS_COD"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_AAMB"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_CAMB"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_ESM"), ftString, 1);
        m_prop.AddField(QStringLiteral("PRS_ADAN"), ftInteger);
        m_prop.CreateDataSet();
        // The values are positional: they follow the order of the AddField calls above, so a new
        // field needs its value at the same place here.
        m_prop.AppendRecord({1, aamb, aamb, QStringLiteral("N"), adan});
    }
    // An issuer of its own with one authorised note numbered 1, for the DANFE.
    void emissorDanfe(int dof, const QString &modelo, int nfs)
    {
        // The last number used starts at 0, which makes the note inserted next the issuer's number
        // 1, the number that pdfDe expects in the file name.
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_RAZ, DOF_MOD, DOF_SER, DOF_NRA, "
                           "DOF_MUN, DOF_OSF, DOF_SIT, DOF_TPC, DOF_CER) values (?, ?, 'LOJA MODELO LTDA', ?, '1', 0, "
                           "3550308, 'N', 'A', '0', 'LOJA')"),
            {dof, QString::fromLatin1(kExpCnpj), modelo});
        const QString chave =
            QStringLiteral("35260111222333000181%1001%2").arg(modelo).arg(1, 19, 10, QLatin1Char('0'));
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOD, NFS_NRO, NFS_DOP, NFS_SIT, NFS_STS, "
                           "NFS_TGN, NFS_DTE, NFS_CHA) values (?, ?, ?, 1, 'S', 'A', '3', '1', current_date, ?)"),
            {nfs, dof, modelo, chave});
        // The same key goes into the row and into the XML, so the note agrees with its own record.
        sql(QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_XML) values (?, ?)"),
            {nfs, expNotaAutorizada(modelo, 1, chave)});
    }
    // Num_1_10 comes from the range in opcoes() and the key repeats the pattern of emissorDanfe,
    // so this path has to change together with both.
    QString pdfDe(const QString &raiz, int dof, const QString &modelo) const
    {
        return p(QStringLiteral("%1/Exportacao_XML/Num_1_10/DOC_%2_%3/PDF/1_35260111222333000181%4001%5.pdf")
                     .arg(raiz)
                     .arg(dof)
                     .arg(QString::fromLatin1(kExpCnpj), modelo)
                     .arg(1, 19, 10, QLatin1Char('0')));
    }
    // Adds a note to issuer 3. The key is stored for voided notes as well, which is why number 5
    // also has expChave(5) in its file name.
    void nota(int cod, int numero, const QString &status, const QString &xml, const QString &xmc)
    {
        // The database numbers an electronic note from its issuer's last number.
        sql(QStringLiteral("update DOCUMENTOFISCAL set DOF_NRA = ? where DOF_COD = 3"), {numero - 1});
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOD, NFS_NRO, NFS_DOP, NFS_SIT, NFS_STS, "
                           "NFS_TGN, NFS_DTE, NFS_CHA) values (?, 3, '55', ?, 'S', 'A', ?, '1', current_date, ?)"),
            {cod, numero, status, expChave(numero)});
        // An empty text is bound as NULL, so a note without an XML or without an event has no
        // value at all rather than a blank one.
        sql(QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_XMC) values (?, ?, ?)"),
            {cod, xml.isEmpty() ? QVariant() : QVariant(xml), xmc.isEmpty() ? QVariant() : QVariant(xmc)});
    }
    // The common starting point: numbers 1 to 10 of issuer 3. The state switches keep the defaults
    // of the struct, and arvoreEmHomologacao depends on these including authorised, cancelled and
    // voided notes.
    OpcoesExportacao opcoes() const
    {
        OpcoesExportacao o;
        o.inicial = 1;
        o.final_ = 10;
        o.documento = QStringLiteral("3");
        o.pastaNfe = p(QStringLiteral("nfe"));
        o.pastaNfce = p(QStringLiteral("nfce"));
        o.contador = QStringLiteral("contador@escritorio.com.br");
        // The DANFE needs the kit's report templates: the export of the XML is what is tested here.
        o.pdf = false;
        return o;
    }
    // Ends in a slash so that a file name can be appended directly. It fits only an export that
    // keeps the pastaNfe of opcoes().
    QString pastaDoc() const
    {
        return p(QStringLiteral("nfe/Exportacao_XML/Num_1_10/DOC_3_%1/").arg(QString::fromLatin1(kExpCnpj)));
    }
    // Points the program's mail settings at the loopback. The file outlives the test, so each test
    // that needs a server writes its own port. A QVERIFY that fails here leaves this helper alone:
    // the calling test is marked as failed but still goes on.
    void servidor(int porta)
    {
        TIniFile ini(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("nfeConfig.ini"));
        QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1")));
        QVERIFY(ini.WriteInteger(QStringLiteral("MAIL"), QStringLiteral("PortaEmail"), porta));
        QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Usuario"), QStringLiteral("usuario-ini")));
        QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Senha"), QStringLiteral("senha-ini")));
        QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("EmailRemetente"),
                                QStringLiteral("loja@propria.com.br")));
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/exportanfe-XXXXXX"));
        // The two roots are set before TSistema is first asked for a path, so that the ini files
        // and templates written below land in the temporary folder.
        qputenv("PDV_DATA_ROOT", p(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", p(QStringLiteral("usuario")).toUtf8());
        QDir().mkpath(TSistema::GetInstance()->GetPathDataSistema());
        const QString banco = p(QStringLiteral("exporta.fdb"));
        QString erro;
        // The tests write to a copy, so the rows they add never reach the template other tests
        // start from.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams c;
        c.database = banco;
        m_db->attach(c);
        m_sink = std::make_unique<SmtpSink>(p(QStringLiteral("smtp")));
        // The sink has to be running before its certificate path is handed over through the
        // environment and before servidor() asks for its port.
        QVERIFY2(m_sink->start(), qPrintable(m_sink->errorString()));
        qputenv("PDV_MAIL_CA_FILE", m_sink->certificatePath().toUtf8());
        qputenv("PDV_FISCAL_MAIL_ADDRESS", "fiscal@fabricante.com.br");

        // The town comes first because the issuers refer to it by code 3550308.
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3550308, 'SAO PAULO', 'SP')"));
        // The branch and issuer 3 carry the same company name, the one emailAoContador looks for
        // in the subject of the mail.
        sql(QStringLiteral("insert into FILIAL (FIL_COD, FIL_RAZ, FIL_INF, FIL_EMA) values (1, 'LOJA MODELO LTDA', "
                           "'11222333000181', 'loja@modelo.com.br')"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_RAZ, DOF_MOD, DOF_SER, DOF_NRA, "
                           "DOF_MUN, DOF_OSF, DOF_SIT) values (3, ?, 'LOJA MODELO LTDA', '55', '1', 10, 3550308, "
                           "'N', 'A')"),
            {QString::fromLatin1(kExpCnpj)});
        // The DANFE and DANFCE files the program installs into the data folder.
        const QString data = TSistema::GetInstance()->GetPathData();
        const QDir danfe(TestSupport::buildPath("PDV_DANFE_MODELOS"));
        QDir().mkpath(data + QStringLiteral("Templates/vm60/Danfe"));
        // QFile::copy does not overwrite and returns false when the target exists, which a new
        // temporary folder rules out. With no *.rtm in the source folder the loop would pass
        // without a check, and the lack would first show in danfePdf.
        for (const QString &m : danfe.entryList({QStringLiteral("*.rtm")}))
            QVERIFY(QFile::copy(danfe.filePath(m), data + QStringLiteral("Templates/vm60/Danfe/") + m));
        const QString nfce = data + QStringLiteral("NFCe/Templates/vm60/");
        QDir().mkpath(nfce + QStringLiteral("Conversor"));
        QDir().mkpath(nfce + QStringLiteral("Danfce"));
        // The dictionary is copied under a fixed name, whatever the source file is called.
        QVERIFY(QFile::copy(TestSupport::buildPath("PDV_NFCE_DICIONARIO"),
                            nfce + QStringLiteral("Conversor/NFCeDataSets.xml")));
        // One DANFCE layout is enough, since danfePdf draws the NFC-e for a single row of its
        // table.
        QVERIFY(QFile::copy(QDir(TestSupport::buildPath("PDV_DANFCE_MODELOS")).filePath(QStringLiteral("Retrato.rtm")),
                            nfce + QStringLiteral("Danfce/Retrato.rtm")));
        // The DANFCE reads the state's QR code and look-up addresses from the servers file.
        for (const char *f : {"nfceServidoresHom.ini", "nfceServidoresProd.ini"}) {
            QFile ini(TSistema::GetInstance()->GetPathDataSistema() + QLatin1String(f));
            // Opened without the Text flag, so the CR LF pairs written below reach the file
            // unchanged on any platform.
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[URLQRCODE]\r\nSP_6.0=https://hom.sp/qrcode\r\nSP=https://hom.sp/qrcode\r\n"
                      "[URLCONSULTACHAVE]\r\nSP=https://hom.sp/consulta\r\n");
        }

        // Three notes lie in the range 1 to 10: number 1 authorised, number 2 cancelled with both
        // its XML and its event, number 5 voided with only its event. Numbers 3 and 4 do not exist
        // for this issuer, so the export also has to cope with a gap.
        nota(101, 1, QStringLiteral("3"), QStringLiteral("<nfeProc><n>1</n></nfeProc>"), QString());
        nota(102, 2, QStringLiteral("4"), QStringLiteral("<nfeProc><n>2</n></nfeProc>"),
             QStringLiteral("<procEventoNFe><c>2</c></procEventoNFe>"));
        nota(103, 5, QStringLiteral("5"), QString(), QStringLiteral("<procInutNFe><n>5</n></procInutNFe>"));
        // Outside the range.
        nota(104, 11, QStringLiteral("3"), QStringLiteral("<nfeProc><n>11</n></nfeProc>"), QString());
    }

    // The refusals before anything is written.
    void recusas_data()
    {
        // The number tells recusas() which option to spoil, and the text is the exact message
        // expected in return.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("faixa invertida") << 0 << "Faixa inicial superior a faixa final, favor verificar!";
        QTest::newRow("datas invertidas") << 1 << "Data inicial superior a data final, favor verificar!";
        QTest::newRow("nenhum status") << 2 << "Nenhum status selecionado, favor verificar!";
        QTest::newRow("nada na faixa") << 3 << "Não existe nota fiscal para ser enviada, favor verificar!";
    }
    void recusas()
    {
        QFETCH(int, caso);
        QFETCH(QString, mensagem);
        propriedades(2);
        OpcoesExportacao o = opcoes();
        // A folder no other test uses, otherwise the last check could find a tree left by a
        // successful export.
        o.pastaNfe = p(QStringLiteral("recusa"));
        // The range becomes 1 to 0, so the start exceeds the end.
        if (caso == 0)
            o.final_ = 0;
        // The dates count only once porNumero is off; the start, 1 February, then lies after the
        // end, 1 January.
        if (caso == 1) {
            o.porNumero = false;
            o.de = QDate(2026, 2, 1);
            o.ate = QDate(2026, 1, 1);
        }
        // All five state switches have to be off: with one left on, the export would have a state
        // to look for.
        if (caso == 2)
            o.autorizadas = o.canceladas = o.denegadas = o.cce = o.inutilizadas = false;
        // The range 500 to 500 is valid in itself but lies beyond the highest number seeded for
        // issuer 3, which is 11, so the search comes back empty.
        if (caso == 3)
            o.inicial = o.final_ = 500;
        MovNotaFiscalExportaNfeRules r(*m_db, m_prop, *TSistema::GetInstance());
        const auto res = r.Exporta(o);
        QVERIFY(!res);
        QCOMPARE(res.message(), mensagem);
        // A refusal must come before the tree is created, so not even the top folder may exist.
        QVERIFY(!QDir(p(QStringLiteral("recusa/Exportacao_XML"))).exists());
    }

    // Homologation: the tree with its names, a cancelled note with both files, no mail sent.
    void arvoreEmHomologacao()
    {
        propriedades(2);
        MessageRecorder rec;
        MovNotaFiscalExportaNfeRules r(*m_db, m_prop, *TSistema::GetInstance());
        const auto res = r.Exporta(opcoes());
        QVERIFY2(res, qPrintable(res.message()));
        // Notes are counted, not files: number 2 counts once although it leaves two files in the
        // folder.
        QCOMPARE(res.value().notas, 3);
        const QString d = pastaDoc();
        QVERIFY(QFile::exists(d + QStringLiteral("1_") + expChave(1) + QStringLiteral("_Autorizada.xml")));
        QVERIFY(QFile::exists(d + QStringLiteral("2_") + expChave(2) + QStringLiteral("_Autorizada.xml")));
        QVERIFY(QFile::exists(d + QStringLiteral("2_") + expChave(2) + QStringLiteral("_Cancelada.xml")));
        QVERIFY(QFile::exists(d + QStringLiteral("5_") + expChave(5) + QStringLiteral("_Inutilizada.xml")));
        // Number 11 is authorised too, so its absence can only be due to the range.
        QVERIFY(!QFile::exists(d + QStringLiteral("11_") + expChave(11) + QStringLiteral("_Autorizada.xml")));
        // Reading the file back shows that the cancelled copy holds the event from NFE_XMC and not
        // the note from NFE_XML.
        QFile f(d + QStringLiteral("2_") + expChave(2) + QStringLiteral("_Cancelada.xml"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("<procEventoNFe><c>2</c></procEventoNFe>"));
        const int antes = int(m_sink->mensagens().size());
        const auto mail = r.EnviaContador(opcoes(), res.value(), {});
        // The result has three outcomes: success with an empty text means the mail went, success
        // with a text gives the reason nothing was sent, and a failure carries the error.
        QVERIFY(mail);
        QVERIFY(!mail.value().isEmpty()); // said why nothing went
        QCOMPARE(int(m_sink->mensagens().size()), antes);
        QVERIFY(!QFile::exists(p(QStringLiteral("nfe/Exportacao_XML/Num_1_10.zip"))));
    }

    // "Yes" to stop after a file that does not read as XML: the loop ends, no mail goes.
    void cancelaAposFalha()
    {
        // Production is set on purpose: in homologation no mail would go anyway, and the test
        // would not show that the interruption holds it back.
        propriedades(1);
        sql(QStringLiteral("update NOTAFISCALNFE set NFE_XML = '<quebrado' where NFE_NFS = 101"));
        // The guard restores the note even when a check returns early. Without it emailAoContador
        // would meet the broken XML of number 1.
        auto restaura = qScopeGuard([this] {
            sql(QStringLiteral("update NOTAFISCALNFE set NFE_XML = '<nfeProc><n>1</n></nfeProc>' where NFE_NFS = 101"));
        });
        MovNotaFiscalExportaNfeRules r(*m_db, m_prop, *TSistema::GetInstance());
        QStringList perguntas;
        // The rules ask through this callback, and true means stop. The question is kept so that
        // its wording and the number of times it was asked can be compared.
        r.Cancela = [&perguntas](const QString &t) {
            perguntas << t;
            return true;
        };
        OpcoesExportacao o = opcoes();
        o.pastaNfe = p(QStringLiteral("cancela"));
        const auto res = r.Exporta(o);
        QVERIFY(res);
        // Stopping on request is still a success; the flag in the result is what tells it apart
        // from a complete export.
        QVERIFY(res.value().interrompida);
        // The broken note is counted, and the loop ends before number 2.
        QCOMPARE(res.value().notas, 1);
        QCOMPARE(perguntas, QStringList{QStringLiteral("Ocorreu algum problema na exportação da nota número 1!\r"
                                                       "Deseja cancelar a exportação?")});
        const int antes = int(m_sink->mensagens().size());
        const auto mail = r.EnviaContador(o, res.value(), {});
        QVERIFY(mail && !mail.value().isEmpty());
        QCOMPARE(int(m_sink->mensagens().size()), antes);
    }

    // Production: the zip of the tree mailed to the accountant with one block per issuer.
    void emailAoContador()
    {
        propriedades(1);
        // The port is asked of the running sink and written to the ini file before the rules send
        // anything.
        servidor(m_sink->port());
        MessageRecorder rec;
        MovNotaFiscalExportaNfeRules r(*m_db, m_prop, *TSistema::GetInstance());
        OpcoesExportacao o = opcoes();
        o.pastaNfe = p(QStringLiteral("producao"));
        const auto res = r.Exporta(o);
        QVERIFY2(res, qPrintable(res.message()));
        const int antes = int(m_sink->mensagens().size());
        const auto mail = r.EnviaContador(o, res.value(), {});
        QVERIFY2(mail, qPrintable(mail.message()));
        // An empty text is the sign that the message really went out.
        QCOMPARE(mail.value(), QString());
        const auto msgs = m_sink->mensagens();
        // Exactly one more message than before, so last() below is the one sent by this test.
        QCOMPARE(int(msgs.size()), antes + 1);
        const SmtpSink::Mensagem &m = msgs.last();
        QCOMPARE(m.assunto, QStringLiteral("XML das Nfes Geradas pela LOJA MODELO LTDA"));
        QCOMPARE(m.anexos.size(), 1);
        QCOMPARE(m.anexos.first().nome, QStringLiteral("Num_1_10.zip"));
        // The 3 agrees with the notes exported from issuer 3, although the cancelled one has two
        // XML files.
        QVERIFY(m.corpo.contains(QStringLiteral("Foram Gerado(s) 3 Xml(s)")));
        QVERIFY(m.corpo.contains(QStringLiteral("CNPJ         : 11.222.333/0001-81")));
        QVERIFY(m.corpo.contains(QStringLiteral("Segue Anexo o arquivo Num_1_10.zip")));
        // The archive ends inside the folder it holds.
        QVERIFY(QFile::exists(p(QStringLiteral("producao/Exportacao_XML/Num_1_10/Num_1_10.zip"))));
    }

    // A server that refuses the connection: the mended message, nothing claimed as sent.
    void servidorRecusado()
    {
        propriedades(1);
        // Nothing listens on port 1 of the loopback.
        servidor(1);
        MovNotaFiscalExportaNfeRules r(*m_db, m_prop, *TSistema::GetInstance());
        OpcoesExportacao o = opcoes();
        o.pastaNfe = p(QStringLiteral("recusado"));
        // The export itself succeeds; the server plays a part only when EnviaContador is called.
        const auto res = r.Exporta(o);
        QVERIFY(res);
        const auto mail = r.EnviaContador(o, res.value(), {});
        QVERIFY(!mail);
        QCOMPARE(mail.message(), QStringLiteral("Não foi possível conectar no servidor SMTP. Favor verificar!"));
    }

    // A CF-e whose receipt cannot be made ends the export with the reason, the XML beside it gone.
    void cfeSemExtrato()
    {
        propriedades(2);
        // The last number is 2, so the note inserted next takes number 3, as the file name checked
        // at the end expects.
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_RAZ, DOF_MOD, DOF_SER, DOF_NRA, "
                           "DOF_MUN, DOF_OSF, DOF_SIT) values (9, ?, 'LOJA MODELO LTDA', '59', '1', 2, 3550308, "
                           "'N', 'A')"),
            {QString::fromLatin1(kExpCnpj)});
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOD, NFS_NRO, NFS_DOP, NFS_SIT, NFS_STS, "
                           "NFS_TGN, NFS_DTE, NFS_CHA) values (201, 9, '59', 3, 'S', 'A', '3', '1', current_date, "
                           "?)"),
            {expChave(3)});
        // The text is well-formed XML with a foreign root element, so it can be read but gives no
        // receipt.
        sql(QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_XML) values (201, '<naoCFe/>')"));
        MovNotaFiscalExportaNfeRules r(*m_db, m_prop, *TSistema::GetInstance());
        OpcoesExportacao o = opcoes();
        o.documento = QStringLiteral("9");
        // opcoes() turns the PDF off, and without it no receipt would be attempted.
        o.pdf = true;
        o.pastaNfe = p(QStringLiteral("cfe"));
        const auto res = r.Exporta(o);
        QVERIFY(!res);
        // Only the start is fixed; the reason after the carriage return is left open and printed
        // if the check fails.
        QVERIFY2(res.message().startsWith(QStringLiteral("Erro: \r")), qPrintable(res.message()));
        const QString pdf =
            p(QStringLiteral("cfe/Exportacao_XML/Num_1_10/DOC_9_%1/PDF/").arg(QString::fromLatin1(kExpCnpj)));
        QVERIFY(!QFile::exists(pdf + QStringLiteral("3_") + expChave(3) + QStringLiteral(".xml")));
    }

    // "PDF": the DANFE of an NF-e drawn with the template of the station's layout, any other
    // layout leaving the component's own; an NFC-e's DANFCE under the NFC-e folder.
    void danfePdf_data()
    {
        // Each row pairs a value of PRS_ADAN with the template file it should select. The value 0
        // has no layout of its own and ends with the same file as 1.
        QTest::addColumn<int>("adan");
        QTest::addColumn<QString>("modelo");
        QTest::newRow("retrato") << 1 << "Retrato.rtm";
        QTest::newRow("paisagem") << 2 << "Paisagem.rtm";
        QTest::newRow("simplificado") << 3 << "RetratoSimplificado.rtm";
        QTest::newRow("etiqueta") << 4 << "RetratoSimplificadoEtiqueta.rtm";
        QTest::newRow("80 mm") << 5 << "RetratoSimplificado80mm.rtm";
        QTest::newRow("fora da lista: o do componente") << 0 << "Retrato.rtm";
    }
    void danfePdf()
    {
        QFETCH(int, adan);
        QFETCH(QString, modelo);
        // This slot runs once per row and imprimir() needs the same issuers, so they are added
        // only when missing. Inserting them again would repeat codes 20 and 21.
        if (valor(QStringLiteral("select count(*) from DOCUMENTOFISCAL where DOF_COD = 20")).toInt() == 0) {
            emissorDanfe(20, QStringLiteral("55"), 301);
            emissorDanfe(21, QStringLiteral("65"), 302);
        }
        propriedades(2, adan);
        MessageRecorder rec;
        // New components for each row, so that a template chosen by the row before cannot pass for
        // the result of this one. They are declared before the rules object, which receives their
        // addresses, and so outlive it.
        nfe::TzovNFe nfe;
        nfce::TzovNFCe nfce;
        MovNotaFiscalExportaNfeRules r(*m_db, m_prop, *TSistema::GetInstance());
        r.SetComponentes(&nfe, &nfce);
        OpcoesExportacao o = opcoes();
        o.documento = QStringLiteral("20");
        o.pdf = true;
        o.pastaNfe = p(QStringLiteral("danfe%1").arg(adan));
        const auto res = r.Exporta(o);
        QVERIFY2(res, qPrintable(res.message()));
        QFile f(pdfDe(QStringLiteral("danfe%1").arg(adan), 20, QStringLiteral("55")));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        // The first five bytes of a PDF file are enough to show that a document was drawn and not
        // just an empty file created.
        QCOMPARE(f.read(5), QByteArray("%PDF-"));
        // The component keeps the template it was last given, so its settings tell which layout
        // the export chose.
        QCOMPARE(QFileInfo(nfe.GetDanfe().Configuracao().ReportFile).fileName(), modelo);

        // The NFC-e part runs for the first row only, as it does not vary the layout.
        if (adan != 1)
            return;
        o.documento = QStringLiteral("21");
        o.pastaNfce = p(QStringLiteral("danfce"));
        // Only a starting value, so that the variable exists outside the try block; the export
        // replaces it.
        Result<ResultadoExportacao> res65 = Failure(QString());
        try {
            res65 = r.Exporta(o);
        } catch (const PdvError &e) {
            // Turns the exception into an ordinary test failure that shows its message, instead of
            // letting it leave the slot.
            QFAIL(qPrintable(e.message()));
        }
        QVERIFY2(res65, qPrintable(res65.message()));
        QFile g(pdfDe(QStringLiteral("danfce"), 21, QStringLiteral("65")));
        QVERIFY2(g.open(QIODevice::ReadOnly), qPrintable(g.fileName()));
        QCOMPARE(g.read(5), QByteArray("%PDF-"));
    }

    // "Imprimir": each note's DANFE printed on the default printer, or previewed under the
    // station's preview mode, with the layout's template; nothing written as PDF.
    void imprimir_data()
    {
        // Print type 0 has to reach the printer and type 1 the preview; the second column holds
        // the word the recorder notes for each.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("saida");
        QTest::newRow("impressora") << 0 << "imprime";
        QTest::newRow("visualização") << 1 << "mostra";
    }
    void imprimir()
    {
        QFETCH(int, tipo);
        QFETCH(QString, saida);
        if (valor(QStringLiteral("select count(*) from DOCUMENTOFISCAL where DOF_COD = 20")).toInt() == 0) {
            emissorDanfe(20, QStringLiteral("55"), 301);
            emissorDanfe(21, QStringLiteral("65"), 302);
        }
        // Layout 2 differs from the Retrato.rtm that layout 0 falls back to, so finding
        // Paisagem.rtm at the end proves that printing obeys the property too.
        propriedades(2, 2);
        MessageRecorder rec;
        nfe::TzovNFe nfe;
        nfce::TzovNFCe nfce;
        TestSupport::ReportRecorder dispositivo;
        // The recorder takes the place of the output device, so the test needs no printer and
        // opens no preview.
        nfe.SetDispositivoRelatorio(&dispositivo);
        MovNotaFiscalExportaNfeRules r(*m_db, m_prop, *TSistema::GetInstance());
        r.SetComponentes(&nfe, &nfce);
        OpcoesExportacao o = opcoes();
        o.documento = QStringLiteral("20");
        o.imprimir = true;
        o.tipoImpressao = tipo;
        o.pastaNfe = p(QStringLiteral("imprime%1").arg(tipo));
        const auto res = r.Exporta(o);
        QVERIFY2(res, qPrintable(res.message()));
        // Issuer 20 has one note, hence one output.
        QCOMPARE(dispositivo.saidas.size(), 1);
        QCOMPARE(dispositivo.saidas.first().tipo, saida);
        // An empty printer name stands for the default printer.
        QCOMPARE(dispositivo.saidas.first().impressora, QString());
        QCOMPARE(QFileInfo(nfe.GetDanfe().Configuracao().ReportFile).fileName(), QStringLiteral("Paisagem.rtm"));
        QVERIFY(!QFile::exists(pdfDe(QStringLiteral("imprime%1").arg(tipo), 20, QStringLiteral("55"))));
    }

    // The cloud key: the access key, a voided note's number padded to 44 digits.
    void chaveNuvem()
    {
        // The voided note has no key here, so its number 123 is filled on the left with 41 zeros
        // to reach 44 digits.
        QCOMPARE(MovNotaFiscalExportaNfeRules::ChaveNuvem(QStringLiteral("5"), QStringLiteral("123"), QString()),
                 QString(41, QLatin1Char('0')) + QStringLiteral("123"));
        QCOMPARE(MovNotaFiscalExportaNfeRules::ChaveNuvem(QStringLiteral("3"), QStringLiteral("1"), expChave(1)),
                 expChave(1));
        // By date, the folder name takes both days as day, month and year: 1 to 31 January 2026
        // gives 01012026_31012026.
        OpcoesExportacao o;
        o.porNumero = false;
        o.de = QDate(2026, 1, 1);
        o.ate = QDate(2026, 1, 31);
        QCOMPARE(MovNotaFiscalExportaNfeRules::NomeFaixa(o), QStringLiteral("Emi_01012026_31012026"));
    }
};

// The class with Q_OBJECT lives in this source file, so the generated moc code has to be included
// here, after the class is complete.
PDV_TEST_MAIN(TstMovNotaFiscalExportaNfe)
#include "tst_movnotafiscalexportanfe.moc"
