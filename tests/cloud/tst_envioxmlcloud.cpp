// The cloud copy of fiscal XML over the storage emulator: which blob each document becomes, that
// homologation never reaches the storage, the way back into the database, and the storage
// wrapper's list upload, parts, second use of one object and contact table.
#include <cloud/azure.h>
#include <cloud/envioxmlcloud.h>

#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/sistema.h>
#include <tests/support/sqlteste.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDirIterator>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {

// The container used by the uploads below is named after this number. The same 14 digits stand in
// both access keys, right after the first six.
const QString kNuvemCnpj = QStringLiteral("12345678000195");
// In an access key the two digits after the CNPJ are the document model: 55 here for an NF-e, 65
// in the next key for an NFC-e. The expected names ending in -nfe and -nfce follow from that.
const QString kNuvemNFe = QStringLiteral("33261212345678000195550010000000091123456780");
const QString kNuvemNFCe = QStringLiteral("33261212345678000195650010000000101123456781");

// Returns a bool so that the calling slot can wrap it in QVERIFY and stop there. A short write
// counts as a failure, and an existing file is replaced, not appended to.
bool nuvemEscreve(const QString &arquivo, const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(arquivo).path());
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
}

} // namespace

// The storage emulator is a plain folder tree under the data root, so the tests look at files to
// learn what an upload did. TEnvioXmlCloud is driven through the database copy and TAzure
// directly. The slots run in order over one database, and a slot that blanks or deletes a stored
// document restores it through GetXML. Those that must prove that nothing was sent delete the
// emulator folder first.
class TstEnvioXmlCloud : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir and so destroyed before it: the database is closed before its folder is
    // removed.
    std::unique_ptr<FbDatabase> m_db;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    QVariant valor(const QString &texto) { return TestSupport::valorSql(*m_db, texto); }
    // This folder appears when something reaches the storage, so its absence is the proof that
    // nothing did.
    QString emulador() const { return m_dir->filePath(QStringLiteral("dados/azure-emulator/")); }
    QString container(const QString &conta, const QString &nome = kNuvemCnpj) const
    {
        // The layout is account, then container; inside the container are the blobs folder and the
        // acesso file.
        return emulador() + conta + QLatin1Char('/') + nome + QLatin1Char('/');
    }
    QString local(const QString &nome) const { return m_dir->filePath(QStringLiteral("local/")) + nome; }
    static PastasXmlCloud pastas() { return PastasXmlCloud::doSistema(*TSistema::GetInstance()); }
    // The one entry of a stored zip, with its text.
    QPair<QString, QString> conteudoZip(const QString &zip)
    {
        // The folder is emptied first, so an entry unpacked earlier cannot be mistaken for this
        // one. A copy is unpacked, which keeps the unpacked file out of the emulator's tree. On a
        // failed copy or unpacking the pair is empty and the caller's comparison fails.
        const QString pasta = m_dir->filePath(QStringLiteral("aberto/"));
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
        if (!QFile::copy(zip, pasta + QStringLiteral("z.zip")))
            return {};
        const Result<QString> entrada = DescompactaArquivo(pasta + QStringLiteral("z.zip"), false);
        if (!entrada)
            return {};
        QFile f(pasta + entrada.value());
        return {entrada.value(), f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString()};
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/nuvem-XXXXXX"));
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        qputenv("PDV_PROGRAM_ROOT", m_dir->filePath(QStringLiteral("programa")).toUtf8());
        // Authorized, cancelled and correction documents go to three separate accounts, each with
        // its own key. The backup account gets no credentials here, which a later slot counts on.
        qputenv("PDV_AZURE_XMLNFE_ACCOUNT", "autorizadas");
        qputenv("PDV_AZURE_XMLNFE_KEY", "chave-autorizadas");
        qputenv("PDV_AZURE_XMLNFECANC_ACCOUNT", "canceladas");
        qputenv("PDV_AZURE_XMLNFECANC_KEY", "chave-canceladas");
        qputenv("PDV_AZURE_XMLNFECCE_ACCOUNT", "cartas");
        qputenv("PDV_AZURE_XMLNFECCE_KEY", "chave-cartas");
        // A private copy of the template database, so the tests can change rows freely.
        const QString path = m_dir->filePath(QStringLiteral("nuvem.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        // Note 41 is the NF-e: it has an authorized XML and three correction letters, added below.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_SER, NFS_SIT, NFS_SEN, NFS_DTE, NFS_STS, NFS_MOD, NFS_CHA) "
                           "values (41, '1', 'A', 'S', '2026-12-14', '3', '55', ?)"), {kNuvemNFe});
        // Note 42 is the cancelled NFC-e; its row in NOTAFISCALNFE carries both the authorized XML
        // and the cancellation event.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_SER, NFS_SIT, NFS_SEN, NFS_DTE, NFS_STS, NFS_CHA) "
                           "values (42, '1', 'A', 'S', '2026-12-14', '4', ?)"), {kNuvemNFCe});
        // Note 43 gets no row in NOTAFISCALNFE, so there is no XML to send for it. It may share
        // the key of note 42 because nothing of it reaches the storage.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_SER, NFS_SIT, NFS_SEN, NFS_DTE, NFS_STS, NFS_CHA) "
                           "values (43, '1', 'A', 'S', '2026-12-14', '1', ?)"), {kNuvemNFCe});
        sql(QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_XML) values (41, '<nfeProc>nota 41</nfeProc>')"));
        sql(QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_XMC) values (42, '<nfeProc>nota 42</nfeProc>', "
                           "'<procEventoNFe>cancelada 42</procEventoNFe>')"));
        // Letters 1 and 2 have status '2' and letter 3 has status '1'. The one to be sent is
        // number 2, the highest with status '2', and not simply the highest number.
        sql(QStringLiteral("insert into NOTAFISCALCCE (NFC_NFS, NFC_EVT, NFC_STS, NFC_XML) values (41, 1, '2', '<procEventoNFe>carta 1</procEventoNFe>')"));
        sql(QStringLiteral("insert into NOTAFISCALCCE (NFC_NFS, NFC_EVT, NFC_STS, NFC_XML) values (41, 2, '2', "
                           "'<procEventoNFe><xCorrecao>Endereço corrigido</xCorrecao></procEventoNFe>')"));
        // The accented text in letter 2 above also checks that the characters survive the zip and
        // the way back.
        sql(QStringLiteral("insert into NOTAFISCALCCE (NFC_NFS, NFC_EVT, NFC_STS, NFC_XML) values (41, 3, '1', '<procEventoNFe>em digitação</procEventoNFe>')"));
    }

    void nomes_data()
    {
        // arquivo is the single name given to the XML inside the zip; blobs lists the names under
        // which a stored zip may be found, in order.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("blobs");
        using S = TEnvioXmlCloud::TStatus;
        const QString k = QStringLiteral("K");
        // The blob names are worked out without the model, so NF-e and NFC-e share one list that
        // covers the three suffixes, with the bare key first.
        QTest::newRow("NF-e autorizada") << int(S::stsAutorizada) << "55" << "K-nfe.xml"
                                         << QStringList{"K.zip", "K-nfe.zip", "K-nfce.zip", "K-cfe.zip"};
        QTest::newRow("NFC-e autorizada") << int(S::stsAutorizada) << "65" << "K-nfce.xml"
                                          << QStringList{"K.zip", "K-nfe.zip", "K-nfce.zip", "K-cfe.zip"};
        QTest::newRow("NFC-e cancelada") << int(S::stsCancelada) << "65" << "K-nfce-can.xml"
                                         << QStringList{"K.zip", "K-can.zip", "K-nfce-can.zip", "K-cfe-can.zip"};
        QTest::newRow("CF-e denegada") << int(S::stsDenegada) << "59" << "K-cfe-den.xml"
                                       << QStringList{"K.zip", "K-den.zip", "K-nfce-den.zip", "K-cfe-den.zip"};
        // This status has no XML name at all, and the bare key is the sole blob name.
        QTest::newRow("inutilizada") << int(S::stsInutilizada) << "55" << "" << QStringList{"K.zip"};
        // Letters carry their event number in the name, so K with event 2 gives K-cce-2. The other
        // rows are called with the same 2 and it leaves no trace in their names.
        QTest::newRow("carta de correção") << int(S::stsCCE) << "55" << "K-cce-2.xml" << QStringList{"K-2.zip", "K-cce-2.zip"};
        QTest::newRow("carta de correção do CT-e") << int(S::stsCTeCCe) << "57" << "K-cte-cce-2.xml"
                                                   << QStringList{"K-2.zip", "K-cte-cce-2.zip"};
        Q_UNUSED(k);
    }
    void nomes()
    {
        QFETCH(int, status);
        QFETCH(QString, modelo);
        QFETCH(QString, arquivo);
        QFETCH(QStringList, blobs);
        // The table carries the status as an int, so it is turned back into the enumeration here.
        const auto s = TEnvioXmlCloud::TStatus(status);
        QCOMPARE(TEnvioXmlCloud::NomeArquivo(s, QStringLiteral("K"), modelo, 2), arquivo);
        QCOMPARE(TEnvioXmlCloud::NomesBlob(s, QStringLiteral("K"), 2), blobs);
    }

    void homologacaoNaoUsaANuvem()
    {
        QDir(emulador()).removeRecursively();
        TEnvioXmlCloud envio(*m_db, pastas());
        // The last argument is the environment: 2 is homologation, 1 is production. Note 41 does
        // have an authorized XML and a finished letter, so for those two it is the environment,
        // not a lack of documents, that stops the sending.
        for (auto s : {TEnvioXmlCloud::TStatus::stsAutorizada, TEnvioXmlCloud::TStatus::stsCancelada, TEnvioXmlCloud::TStatus::stsCCE})
            envio.SetXML(s, 41, 2);
        QVERIFY(nuvemEscreve(local(QStringLiteral("solto.xml")), "<x/>"));
        // The direct way, which takes a file instead of a note, must obey the same rule.
        envio.SendXMLAzure(TEnvioXmlCloud::TStatus::stsAutorizada, local(QStringLiteral("solto.xml")), kNuvemNFe, 0, 2);
        QVERIFY(!QFileInfo::exists(emulador()));
    }

    // A copy made without the system's folders refuses before writing anywhere; the test
    // environment still sends nothing and needs none.
    void semPastasNaoGravaNaPastaCorrente()
    {
        QDir(emulador()).removeRecursively();
        TEnvioXmlCloud semPastas(*m_db, PastasXmlCloud());
        // The same call with environment 2 passes quietly and with 1 throws, so the environment is
        // looked at before the folders are required.
        semPastas.SetXML(TEnvioXmlCloud::TStatus::stsAutorizada, 41, 2);
        QVERIFY_THROWS_EXCEPTION(PdvError, semPastas.SetXML(TEnvioXmlCloud::TStatus::stsAutorizada, 41, 1));
        // Fetching needs the folders as well, and it throws even with messages switched off.
        QVERIFY_THROWS_EXCEPTION(PdvError, semPastas.GetXML(TEnvioXmlCloud::TStatus::stsAutorizada, kNuvemNFe, 41, 0, false));
        QVERIFY(!QFileInfo::exists(emulador()));
    }

    void notaAutorizadaEVolta()
    {
        QDir(emulador()).removeRecursively();
        TEnvioXmlCloud envio(*m_db, pastas());
        envio.SetXML(TEnvioXmlCloud::TStatus::stsAutorizada, 41, 1);
        // The model adds -nfe to the key. The entry inside has the same base name, with .xml in
        // place of .zip.
        const QString zip = container(QStringLiteral("autorizadas")) + QStringLiteral("blobs/") + kNuvemNFe + QStringLiteral("-nfe.zip");
        QVERIFY2(QFileInfo::exists(zip), qPrintable(zip));
        QCOMPARE(conteudoZip(zip), qMakePair(kNuvemNFe + QStringLiteral("-nfe.xml"), QStringLiteral("<nfeProc>nota 41</nfeProc>")));
        // New containers are private.
        QFile acesso(container(QStringLiteral("autorizadas")) + QStringLiteral("acesso"));
        QVERIFY(acesso.open(QIODevice::ReadOnly));
        QCOMPARE(acesso.readAll(), QByteArray("0"));
        // The temporary zip does not stay beside the recipient XML.
        QVERIFY(!QFileInfo::exists(TSistema::GetInstance()->GetPathDataSistemaXMLDestinatario() + kNuvemNFe + QStringLiteral("-nfe.zip")));

        // Back without writing the database (code 0), then into the note.
        MessageRecorder mensagens;
        // With the column emptied, the text returned next can only come from the storage.
        sql(QStringLiteral("update NOTAFISCALNFE set NFE_XML = null where NFE_NFS = 41"));
        QCOMPARE(envio.GetXML(TEnvioXmlCloud::TStatus::stsAutorizada, kNuvemNFe, 0, 0, true), QStringLiteral("<nfeProc>nota 41</nfeProc>"));
        QVERIFY(valor(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = 41")).isNull());
        // With the note's code the XML is also written back into NFE_XML, which restores the row
        // for the slots that follow.
        QCOMPARE(envio.GetXML(TEnvioXmlCloud::TStatus::stsAutorizada, kNuvemNFe, 41, 0, true), QStringLiteral("<nfeProc>nota 41</nfeProc>"));
        QCOMPARE(valor(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = 41")).toString(), QStringLiteral("<nfeProc>nota 41</nfeProc>"));
        // Messages were allowed in both calls, yet a successful fetch shows none. The XML folder
        // must also be left without files.
        QVERIFY(mensagens.shown().isEmpty());
        QVERIFY(QDir(TSistema::GetInstance()->GetPathXmlNfeLoja()).entryList(QDir::Files).isEmpty());
    }

    // A cancelled NFC-e is filed under the name its upload writes, and restored by that name.
    void cancelamentoRestaurado()
    {
        TEnvioXmlCloud envio(*m_db, pastas());
        envio.SetXML(TEnvioXmlCloud::TStatus::stsCancelada, 42, 1);
        // The cancellation goes to its own account and takes both suffixes: -nfce from the
        // document and -can from the status.
        const QString zip = container(QStringLiteral("canceladas")) + QStringLiteral("blobs/") + kNuvemNFCe + QStringLiteral("-nfce-can.zip");
        QVERIFY2(QFileInfo::exists(zip), qPrintable(zip));
        // A cancellation lives in NFE_XMC, not in NFE_XML, so this is the column to blank and to
        // find filled again.
        sql(QStringLiteral("update NOTAFISCALNFE set NFE_XMC = null where NFE_NFS = 42"));
        QCOMPARE(envio.GetXML(TEnvioXmlCloud::TStatus::stsCancelada, kNuvemNFCe, 42, 0, false),
                 QStringLiteral("<procEventoNFe>cancelada 42</procEventoNFe>"));
        QCOMPARE(valor(QStringLiteral("select NFE_XMC from NOTAFISCALNFE where NFE_NFS = 42")).toString(),
                 QStringLiteral("<procEventoNFe>cancelada 42</procEventoNFe>"));
    }

    void cartaDeCorrecaoMaisRecenteRegistrada()
    {
        TEnvioXmlCloud envio(*m_db, pastas());
        // No event number is passed; SetXML picks the letter itself. The exact folder listing
        // below shows that letters 1 and 3 were not sent along.
        envio.SetXML(TEnvioXmlCloud::TStatus::stsCCE, 41, 1);
        const QString blobs = container(QStringLiteral("cartas")) + QStringLiteral("blobs/");
        QCOMPARE(QDir(blobs).entryList(QDir::Files), QStringList{kNuvemNFe + QStringLiteral("-cce-2.zip")});
        // The whole row goes, not just its XML, so GetXML has to register the letter anew. The
        // event number passed to it names both the blob and the row.
        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 41 and NFC_EVT = 2"));
        const QString carta = envio.GetXML(TEnvioXmlCloud::TStatus::stsCCE, kNuvemNFe, 41, 2, false);
        QVERIFY2(carta.contains(QStringLiteral("Endereço corrigido")), qPrintable(carta));
        // The restored row also gets the correction text, taken from the xCorrecao element of the
        // XML.
        QCOMPARE(valor(QStringLiteral("select NFC_TEX from NOTAFISCALCCE where NFC_NFS = 41 and NFC_EVT = 2")).toString(),
                 QStringLiteral("Endereço corrigido"));
    }

    void notaSemXmlNaoEnvia()
    {
        QDir(emulador()).removeRecursively();
        // A note without XML is passed over without an exception, and no empty zip or container is
        // created.
        TEnvioXmlCloud(*m_db, pastas()).SetXML(TEnvioXmlCloud::TStatus::stsAutorizada, 43, 1);
        QVERIFY(!QFileInfo::exists(emulador()));
    }

    void naoEncontradoAvisa_data()
    {
        QTest::addColumn<bool>("apresenta");
        QTest::newRow("com mensagem") << true;
        QTest::newRow("sem mensagem") << false;
    }
    void naoEncontradoAvisa()
    {
        QFETCH(bool, apresenta);
        MessageRecorder mensagens;
        // A key that no slot uploads, so none of the candidate blob names can be found.
        const QString chave = QStringLiteral("33261212345678000195650010000009991123456789");
        QCOMPARE(TEnvioXmlCloud(*m_db, pastas()).GetXML(TEnvioXmlCloud::TStatus::stsDenegada, chave, 0, 0, apresenta), QString());
        // The result is empty in both rows; the flag decides just whether the user is told.
        QCOMPARE(mensagens.texts(MessageKind::Information),
                 apresenta ? QStringList{QStringLiteral("XML não encontrado no cloud, favor transmitir o arquivo pelo ")
                                         + TSistema::GetInstance()->GetNomeSistema() + QLatin1Char('.')}
                           : QStringList{});
    }

    void divideEmPartes()
    {
        const QString arquivo = local(QStringLiteral("copia.fdb"));
        // 8388608 bytes are exactly twice the part size of 4194304. This is the edge case: the
        // split gives two full parts and a third, empty one, and the manifest lists all three.
        QVERIFY(nuvemEscreve(arquivo, QByteArray(8388608, 'x')));
        const QString destino = m_dir->filePath(QStringLiteral("partes/"));
        const QStringList r = TAzure::DivideArquivo(arquivo, TAzure::kTamanhoParte, destino);
        // The parts take the base name without its extension, followed by a four-digit number from
        // 1. The manifest's path comes last in the list, so whoever uses the result must not treat
        // the last item as a part.
        QCOMPARE(r, (QStringList{destino + "copia.0001", destino + "copia.0002", destino + "copia.0003", destino + "FMD_copia.FMD"}));
        QCOMPARE(QFileInfo(r.at(0)).size(), 4194304);
        QCOMPARE(QFileInfo(r.at(1)).size(), 4194304);
        QCOMPARE(QFileInfo(r.at(2)).size(), 0);
        QFile m(r.at(3));
        QVERIFY(m.open(QIODevice::ReadOnly));
        // One part name per line, in order, without the folder and with CRLF after each, the last
        // included.
        QCOMPARE(m.readAll(), QByteArray("copia.0001\r\ncopia.0002\r\ncopia.0003\r\n"));
    }

    void envioEmLista_data()
    {
        QTest::addColumn<QStringList>("arquivos");
        QTest::addColumn<int>("marca");
        QTest::addColumn<QString>("subPasta");
        QTest::addColumn<bool>("resposta");
        QTest::addColumn<QStringList>("blobs");
        QTest::addColumn<QString>("erro");
        // Missing files are passed over: one file that exists is enough for a true result, and
        // none gives false without a message.
        QTest::newRow("um existe, outro não") << QStringList{"a/um.zip", "nenhum.zip"} << 0 << "" << true << QStringList{"um.zip"} << "";
        QTest::newRow("nenhum existe") << QStringList{"nenhum.zip"} << 0 << "" << false << QStringList{} << "";
        // Mark and subfolder become a path before the file name: 7, then fotos, then um.zip.
        QTest::newRow("marca e subpasta") << QStringList{"a/um.zip"} << 7 << "fotos" << true << QStringList{"7/fotos/um.zip"} << "";
        // The blob takes just the file's name, so the two paths would land on the same blob. The
        // list is refused as a whole: not even the first file is stored.
        QTest::newRow("mesmo nome em duas pastas") << QStringList{"a/um.zip", "b/um.zip"} << 0 << "" << false << QStringList{}
                                                   << "Erro: 3\rArquivo já registrado: um.zip";
    }
    void envioEmLista()
    {
        QFETCH(QStringList, arquivos);
        QFETCH(int, marca);
        QFETCH(QString, subPasta);
        QFETCH(bool, resposta);
        QFETCH(QStringList, blobs);
        QFETCH(QString, erro);
        QDir(emulador()).removeRecursively();
        // The two files share a name but not their contents, so one overwriting the other would
        // lose data.
        QVERIFY(nuvemEscreve(local(QStringLiteral("a/um.zip")), "um"));
        QVERIFY(nuvemEscreve(local(QStringLiteral("b/um.zip")), "outro"));
        QStringList lista;
        for (const QString &a : arquivos)
            lista << local(a);
        MessageRecorder mensagens;
        TAzure azure;
        azure.Container = TAzure::TContainer::ctXMLNfe;
        azure.NomeContainer = QStringLiteral("loja");
        azure.Marca = marca;
        azure.SubPasta = subPasta;
        QCOMPARE(azure.SendFileAzure(lista), resposta);
        QCOMPARE(mensagens.texts(MessageKind::Error), erro.isEmpty() ? QStringList{} : QStringList{erro});
        QStringList achados;
        const QString raiz = container(QStringLiteral("autorizadas"), QStringLiteral("loja")) + QStringLiteral("blobs/");
        // The search goes into subfolders because mark and subfolder create them. The iterator
        // promises no order, which does not matter while a row expects at most one blob.
        QDirIterator it(raiz, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            achados << it.next().mid(raiz.size());
        QCOMPARE(achados, blobs);
        // The container is made even when nothing goes.
        QVERIFY(QFileInfo::exists(raiz));
        // Sending changes the object: the container name now includes the mark and the subfolder.
        // Code that reads NomeContainer afterwards gets the extended path, not the name it had
        // set.
        if (marca)
            QCOMPARE(azure.NomeContainer, QStringLiteral("loja/7/fotos"));
        // The caller's files stay where they were.
        QVERIFY(QFileInfo::exists(local(QStringLiteral("a/um.zip"))));
    }

    void segundoEnvioNoMesmoObjeto()
    {
        QDir(emulador()).removeRecursively();
        QVERIFY(nuvemEscreve(local(QStringLiteral("a/um.zip")), "um"));
        QVERIFY(nuvemEscreve(local(QStringLiteral("a/dois.zip")), "dois"));
        TAzure azure;
        azure.Container = TAzure::TContainer::ctXMLNfe;
        azure.NomeContainer = QStringLiteral("loja");
        QVERIFY(azure.SendFileAzure(QStringList{local(QStringLiteral("a/um.zip"))}));
        // A TAzure object serves for one upload. The second call returns false although its file
        // exists, and the listing below shows that dois.zip was not stored. Code that sends again
        // needs a new object.
        QVERIFY(!azure.SendFileAzure(QStringList{local(QStringLiteral("a/dois.zip"))}));
        QCOMPARE(QDir(container(QStringLiteral("autorizadas"), QStringLiteral("loja")) + QStringLiteral("blobs")).entryList(QDir::Files),
                 QStringList{QStringLiteral("um.zip")});
    }

    void contaSemCredencialOuComChaveErrada()
    {
        QDir(emulador()).removeRecursively();
        QVERIFY(nuvemEscreve(local(QStringLiteral("a/um.zip")), "um"));
        TAzure semConta;
        // No credentials were set for this account, so the sending returns false instead of
        // throwing.
        semConta.Container = TAzure::TContainer::ctBackupCloud;
        semConta.NomeContainer = QStringLiteral("loja");
        QVERIFY(!semConta.SendFileAzure(QStringList{local(QStringLiteral("a/um.zip"))}));
        {
            // A successful upload first, so that the account is already in use with the right key
            // when the wrong one is tried.
            TAzure primeira;
            primeira.Container = TAzure::TContainer::ctXMLNfe;
            primeira.NomeContainer = QStringLiteral("loja");
            QVERIFY(primeira.SendFileAzure(QStringList{local(QStringLiteral("a/um.zip"))}));
        }
        // The key changes between two objects, and the later one must be refused for the same
        // account and container.
        qputenv("PDV_AZURE_XMLNFE_KEY", "outra-chave");
        TAzure errada;
        errada.Container = TAzure::TContainer::ctXMLNfe;
        errada.NomeContainer = QStringLiteral("loja");
        MessageRecorder mensagens;
        QVERIFY(!errada.SendFileAzure(QStringList{local(QStringLiteral("a/um.zip"))}));
        // Restored because the slots after this one use the same account.
        qputenv("PDV_AZURE_XMLNFE_KEY", "chave-autorizadas");
    }

    void envioEmPartesComManifesto()
    {
        QDir(emulador()).removeRecursively();
        const QString arquivo = local(QStringLiteral("grande/backup.fbk"));
        // Ten bytes more than one part, so the second part must be exactly 10 bytes long.
        QVERIFY(nuvemEscreve(arquivo, QByteArray(4194304 + 10, 'b')));
        const QString blobs = container(QStringLiteral("autorizadas"), QStringLiteral("contrato")) + QStringLiteral("blobs/");
        // The second round sends the same backup again with a new object: the blobs of the first
        // are replaced under the same names, with no duplicates and no refusal.
        for (int vez = 0; vez < 2; ++vez) {
            TAzure azure;
            azure.Container = TAzure::TContainer::ctXMLNfe;
            azure.NomeContainer = QStringLiteral("contrato");
            // The overload for a single path splits the file into parts, unlike the list overload,
            // which sends files whole. The manifest is stored as backup.fmd, a different name from
            // the one DivideArquivo gives its local file.
            QVERIFY(azure.SendFileAzure(arquivo));
            QCOMPARE(QDir(blobs).entryList(QDir::Files),
                     (QStringList{QStringLiteral("backup.0001"), QStringLiteral("backup.0002"), QStringLiteral("backup.fmd")}));
            QCOMPARE(QFileInfo(blobs + QStringLiteral("backup.0002")).size(), 10);
            // The local parts and manifest are removed; the source stays.
            QCOMPARE(QDir(local(QStringLiteral("grande"))).entryList(QDir::Files), QStringList{QStringLiteral("backup.fbk")});
        }
    }

    void tabelaDeContatos()
    {
        QDir(emulador()).removeRecursively();
        TMidiasSociais m;
        m.CpfCnpj = QStringLiteral("12345678909");
        m.Codigo = QStringLiteral("1");
        m.TipoMidia = QStringLiteral("WhatsApp");
        m.Descricao = QStringLiteral("Celular");
        m.Contato = QStringLiteral("21988887777");
        // Gives each table operation a fresh, fully set object, so no state left by one operation
        // can affect the next.
        const auto novo = [] {
            auto a = std::make_unique<TAzure>();
            a->Container = TAzure::TContainer::ctXMLNfe;
            a->NomeContainer = QStringLiteral("loja");
            a->TableName = TAzure::TTableName::tnMidiaSocial;
            return a;
        };
        QVERIFY(novo()->CreateRowTable(m));
        // The flag chooses between two tables. The row just created is found with true, so that is
        // where CreateRowTable writes.
        QVERIFY(novo()->GetRowTable(m, false).isEmpty());   // the test table does not exist
        const QList<TMidiasSociais> linhas = novo()->GetRowTable(m, true);
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas.first().Contato, QStringLiteral("21988887777"));
        QCOMPARE(linhas.first().CpfCnpj, m.CpfCnpj);
        // Just the contact changes; the other fields stay as they were, so the update finds the
        // row that was created.
        m.Contato = QStringLiteral("21977776666");
        QVERIFY(novo()->UpdateRowTable(m));
        QCOMPARE(novo()->GetRowTable(m, true).first().Contato, QStringLiteral("21977776666"));
        QVERIFY(novo()->DeleteRowTable(m));
        // After the deletion the table gives an empty list, the same answer as for a table that
        // does not exist.
        QVERIFY(novo()->GetRowTable(m, true).isEmpty());
        auto semTabela = novo();
        // Without a table chosen the operation returns false.
        semTabela->TableName = TAzure::TTableName::tnNenhuma;
        QVERIFY(!semTabela->CreateRowTable(m));
    }
};

PDV_TEST_MAIN(TstEnvioXmlCloud)
#include "tst_envioxmlcloud.moc"
