/*
 * Checks file sizes, MD5 digests, a CRC-16, regional number and date text, and zipping and
 * unzipping against fixed expected results. The _data slots feed rows to the slot of the same
 * name, and the file tests work inside a temporary directory that init() renews. Helpers write and
 * read plain files directly, and build and list archives through libzip itself, so the functions
 * under test are not judged by their own output. A MessageRecorder is created before the calls
 * whose messages a test counts.
 */
#include <core/crc16.h>
#include <core/currency.h>
#include <core/files.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <zip.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    // WriteOnly truncates, so a second write to the same path leaves just the new bytes. A failed
    // QVERIFY here marks the test as failed but returns from this helper alone; the caller runs
    // on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty one both give an empty array, so compare against non-empty
    // content to prove that a file exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString &archive)
{
    // Names come back in archive order. An archive that can't be opened yields an empty list,
    // which a comparison with expected names reports as a plain mismatch.
    QStringList names;
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!za)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    // Discarding closes the handle without writing, so listing can't alter the archive that a
    // later check looks at.
    zip_discard(za);
    return names;
}

// An archive made by someone else, with the entry names it chose.
void writeArchive(const QString &archive, const QStringList &names)
{
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even if one is already at that path.
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(za);
    for (const QString &name : names) {
        static const char body[] = "conteudo";
        // libzip reads the buffer when the archive is closed, not here, and the last argument 0
        // means it won't free it. The static body therefore outlives the loop. The size leaves out
        // the terminating zero: 8 bytes.
        zip_source_t *src = zip_source_buffer(za, body, sizeof body - 1, 0);
        QVERIFY(zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) >= 0);
    }
    // Nothing reaches the disk until this close, so its result is the one that tells whether the
    // archive was written.
    QCOMPARE(zip_close(za), 0);
}

} // namespace

class TstFiles : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Qt Test calls init() before each test function and again for each data row, so rows
        // don't see one another's files. Assigning the new directory destroys the previous one,
        // which removes its contents.
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/files-XXXXXX"));
        QVERIFY(m_dir->isValid());
    }

    // The size in KB is cut, not rounded: 2047 / 1024 gives 1 and 1023 / 1024 gives 0. The byte
    // count is checked on the same file and stays exact.
    void tamanhoKB_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<qint64>("kb");
        QTest::newRow("vazio") << 0 << qint64(0);
        QTest::newRow("1023 bytes") << 1023 << qint64(0);
        QTest::newRow("1024 bytes") << 1024 << qint64(1);
        QTest::newRow("2048 bytes") << 2048 << qint64(2);
        QTest::newRow("2047 bytes trunca") << 2047 << qint64(1);
    }
    void tamanhoKB()
    {
        QFETCH(int, bytes);
        QFETCH(qint64, kb);
        const QString path = m_dir->filePath(QStringLiteral("a.bin"));
        writeFile(path, QByteArray(bytes, 'x'));
        QCOMPARE(TamanhoArquivoKB(path), kb);
        QCOMPARE(TamanhoArquivoBytes(path), qint64(bytes));
    }

    void arquivoAusente()
    {
        // The functions differ on a missing file: the byte count answers 0, while the KB size and
        // the digest throw EFOpenError. Callers of the last two need to catch it.
        const QString missing = m_dir->filePath(QStringLiteral("nao-existe.txt"));
        QCOMPARE(TamanhoArquivoBytes(missing), qint64(0));
        QVERIFY_THROWS_EXCEPTION(EFOpenError, TamanhoArquivoKB(missing));
        QVERIFY_THROWS_EXCEPTION(EFOpenError, CalculaMD5(missing, false));
    }

    void md5Texto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("md5");
        QTest::newRow("vazio") << "" << "D41D8CD98F00B204E9800998ECF8427E";
        QTest::newRow("abc") << "abc" << "900150983CD24FB0D6963F7D28E17F72";
        QTest::newRow("frase") << "The quick brown fox jumps over the lazy dog"
                               << "9E107D9D372BB6826BD81D3542A419D6";
        // Outside 7-bit ASCII every character counts as "?".
        QTest::newRow("cedilha vira interrogação") << "ç" << "D1457B72C3FB323A2671125AEF3EAB5D";
    }
    void md5Texto()
    {
        QFETCH(QString, texto);
        QFETCH(QString, md5);
        // With true the first argument is the text to hash; with false, as in md5Arquivo, it is a
        // path. The digest comes in upper case here.
        QCOMPARE(CalculaMD5(texto, true), md5);
    }

    // The registration digest: n bytes of the UTF-16LE text, of each 128 bytes the first 64.
    static QByteArray mensagemMD5Texto(const QString &t)
    {
        // Two bytes for each UTF-16 unit, in the machine's own byte order, which is little-endian
        // where these expectations hold.
        const QByteArray b(reinterpret_cast<const char *>(t.utf16()), t.size() * 2);
        // The pieces add up to as many bytes as the text has characters. With 100 characters (200
        // bytes) the loop takes bytes 0 to 63, then 36 bytes from offset 128, giving 100. With
        // "abc" it takes 61 00 62.
        QByteArray m;
        for (qsizetype j = 0; 64 * j < t.size(); ++j)
            m += b.mid(128 * j, std::min<qsizetype>(64, t.size() - 64 * j));
        return m;
    }
    // In the false rows the length modulo 64 lies from 56 to 59: 120 leaves 56 and 123 leaves 59.
    // The neighbours 55, 60 and 119 (which leaves 55) are in the true rows, so the borders of that
    // range are pinned on both sides.
    void md5TextoRegistro_data()
    {
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<bool>("padraoMD5");
        for (int n : {0, 1, 3, 54, 55, 60, 63, 64, 100, 119, 130})
            QTest::addRow("%d caracteres: MD5 da mensagem", n) << n << true;
        for (int n : {56, 57, 58, 59, 120, 123})
            QTest::addRow("%d caracteres: bloco final com 0123", n) << n << false;
    }
    void md5TextoRegistro()
    {
        QFETCH(int, tamanho);
        QFETCH(bool, padraoMD5);
        // The text repeats the alphabet, so character 26 is 'a' again and the content depends on
        // nothing but the length.
        QString t;
        for (int i = 0; i < tamanho; ++i)
            t += QChar(u'a' + i % 26);
        const QString padrao = QString::fromLatin1(
            QCryptographicHash::hash(mensagemMD5Texto(t), QCryptographicHash::Md5).toHex());
        const QString h = MD5Texto(t);
        QCOMPARE(h.size(), 32);
        // Comparing the equality itself makes the false rows fail if MD5Texto starts to agree with
        // the standard digest. Replacing it with a plain MD5 call would break those lengths.
        QCOMPARE(h == padrao, padraoMD5);
    }
    void md5TextoConhecidos()
    {
        QCOMPARE(MD5Texto(QStringLiteral("abc")), QStringLiteral("70350f6027bce3713f6b76473084309b"));
    }
    // The checksum's published check value and the cases a wrong initial value or a missing
    // reflection gets wrong.
    void crc16Arc_data()
    {
        // The empty row shows the initial value, 0. For "A" (0x41), eight right shifts, with an
        // XOR of 0xA001 when a 1 falls out, end in 0x30C0. The byte 0xE7 has its high bit set,
        // which goes wrong if a signed char is widened with its sign.
        QTest::addColumn<QByteArray>("dados");
        QTest::addColumn<int>("crc");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("check value") << QByteArray("123456789") << 0xBB3D;
        QTest::newRow("one byte") << QByteArray("A") << 0x30C0;
        QTest::newRow("8-bit byte") << QByteArray("\xE7") << 0x4A40;
    }
    void crc16Arc()
    {
        QFETCH(QByteArray, dados);
        QFETCH(int, crc);
        QCOMPARE(int(Crc16Arc(dados)), crc);
    }
    void perfilRegional_data()
    {
        // fromDecimal takes the digits and the number of decimals, so (1250, 2) is 12.50. Trailing
        // zeros and a bare comma are dropped: 12.50 becomes "12,5" and 17.00 becomes "17". A null
        // value gives an empty text, not "0".
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("inteiro") << QVariant::fromValue(Currency::fromDecimal(1700, 2)) << "17";
        QTest::newRow("meio") << QVariant::fromValue(Currency::fromDecimal(1250, 2)) << "12,5";
        QTest::newRow("menor que um") << QVariant::fromValue(Currency::fromDecimal(5, 1)) << "0,5";
        QTest::newRow("negativo") << QVariant::fromValue(Currency::fromDecimal(-325, 2)) << "-3,25";
        QTest::newRow("double") << QVariant(18.0) << "18";
        QTest::newRow("nulo") << QVariant() << "";
    }
    void perfilRegional()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, texto);
        QCOMPARE(PerfilRegionalHash().decimal(valor), texto);
        const PerfilRegionalHash p;
        // A time of exactly midnight is left out and the date stands alone. In the next check the
        // 250 milliseconds are cut off.
        QCOMPARE(p.dataHora(QDateTime(QDate(2026, 3, 9), QTime(0, 0))), QStringLiteral("09/03/2026"));
        QCOMPARE(p.dataHora(QDateTime(QDate(2026, 3, 9), QTime(7, 5, 3, 250))), QStringLiteral("09/03/2026 07:05:03"));
    }

    void md5Arquivo()
    {
        const QString path = m_dir->filePath(QStringLiteral("abc.txt"));
        writeFile(path, "abc");
        QCOMPARE(CalculaMD5(path, false), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
        // A file is hashed over its exact bytes.
        writeFile(path, QByteArray("\xE7"));
        // The same letter as text would count as "?", so this digest would change if file bytes
        // were passed through a text conversion.
        QCOMPARE(CalculaMD5(path, false), QStringLiteral("9D5A273E0FB6AEBCA825009EE2363E2C"));
    }

    void compactaEDescompacta()
    {
        // The trailing slash matters because the file name is joined to the folder as it stands;
        // semNomeUsaAPasta puts the slash in the name instead.
        const QString folder = m_dir->path() + QLatin1Char('/');
        const QByteArray xml = "<NFe><infNFe Id=\"NFe3525\">ação</infNFe></NFe>\r\n" + QByteArray(5000, 'a');
        writeFile(folder + QStringLiteral("nota.xml"), xml);
        MessageRecorder recorder;
        QVERIFY(CompactaArquivo(folder, QStringLiteral("nota.xml"), folder + QStringLiteral("pacote")));
        QCOMPARE(entriesOf(folder + QStringLiteral("pacote.zip")), QStringList{QStringLiteral("nota.xml")});
        // The 5000 equal letters make the content easy to compress, so an archive that merely
        // stored it would not be smaller.
        QVERIFY(QFileInfo(folder + QStringLiteral("pacote.zip")).size() < xml.size());

        // With the original gone, the content compared below can come from nothing but the
        // extraction. The second extraction, with ".zip" written out, then runs over the file that
        // the first one left.
        QFile::remove(folder + QStringLiteral("nota.xml"));
        QCOMPARE(primeiraEntrada(DescompactaArquivo(folder + QStringLiteral("pacote"), true)),
                 QStringLiteral("nota.xml"));
        QCOMPARE(readFile(folder + QStringLiteral("nota.xml")), xml);
        QCOMPARE(primeiraEntrada(DescompactaArquivo(folder + QStringLiteral("pacote.zip"), true)),
                 QStringLiteral("nota.xml"));
        QVERIFY(recorder.shown().isEmpty());
    }

    void arquivoExistenteESubstituido()
    {
        const QString folder = m_dir->path() + QLatin1Char('/');
        writeArchive(folder + QStringLiteral("pacote.zip"), {QStringLiteral("antigo.xml")});
        writeFile(folder + QStringLiteral("novo.xml"), "novo");
        QVERIFY(CompactaArquivo(folder, QStringLiteral("novo.xml"), folder + QStringLiteral("pacote")));
        // The old entry is gone: compressing replaces an existing archive rather than adding to
        // it.
        QCOMPARE(entriesOf(folder + QStringLiteral("pacote.zip")), QStringList{QStringLiteral("novo.xml")});
    }

    void semNomeUsaAPasta()
    {
        const QString folder = m_dir->filePath(QStringLiteral("xml"));
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + QStringLiteral("/n.xml"), "n");
        // Without an archive name the folder's own path is used, so ".../xml" gives ".../xml.zip"
        // beside the folder, not in it. The entry loses its leading slash.
        QVERIFY(CompactaArquivo(folder, QStringLiteral("/n.xml"), QString()));
        QCOMPARE(entriesOf(folder + QStringLiteral(".zip")), QStringList{QStringLiteral("n.xml")});
    }

    void compactaArquivoAusente()
    {
        const QString folder = m_dir->path() + QLatin1Char('/');
        writeArchive(folder + QStringLiteral("pacote.zip"), {QStringLiteral("antigo.xml")});
        MessageRecorder recorder;
        const Result<> compactado =
            CompactaArquivo(folder, QStringLiteral("falta.xml"), folder + QStringLiteral("pacote"));
        QVERIFY(!compactado);
        const QStringList errors = recorder.texts(MessageKind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().startsWith(QStringLiteral("Erro ao compactar o arquivo: \n")));
        // The returned text and the text shown to the user must stay the same.
        QCOMPARE(compactado.message(), errors.first());
        // The archive that was there stays as it was.
        QCOMPARE(entriesOf(folder + QStringLiteral("pacote.zip")), QStringList{QStringLiteral("antigo.xml")});
    }

    void descompactaAusente_data()
    {
        QTest::addColumn<bool>("mostra");
        QTest::newRow("com mensagem") << true;
        QTest::newRow("sem mensagem") << false;
    }
    void descompactaAusente()
    {
        QFETCH(bool, mostra);
        MessageRecorder recorder;
        const Result<QString> entrada = DescompactaArquivo(m_dir->filePath(QStringLiteral("notas")), mostra);
        QVERIFY(!entrada);
        QVERIFY(entrada.message().startsWith(QStringLiteral("Erro ao descompactar o arquivo: \n")));
        const QStringList errors = recorder.texts(MessageKind::Error);
        // The flag decides just whether the message is shown; the result carries the error text
        // either way.
        QCOMPARE(errors.size(), mostra ? 1 : 0);
        if (mostra)
            QVERIFY(errors.first().startsWith(QStringLiteral("Erro ao descompactar o arquivo: \n")));
    }

    void descompactaNaoSaiDaPasta_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("sobe uma pasta") << "../fora.txt";
        QTest::newRow("caminho absoluto") << "/tmp/fora.txt";
        QTest::newRow("barra invertida") << "..\\fora.txt";
    }
    void descompactaNaoSaiDaPasta()
    {
        QFETCH(QString, nome);
        // The archive sits one level down, so that "../fora.txt" would land in the test's own
        // directory, where the last check looks for it.
        const QString inner = m_dir->filePath(QStringLiteral("dentro"));
        QVERIFY(QDir().mkpath(inner));
        writeArchive(inner + QStringLiteral("/mau.zip"), {QStringLiteral("ok.txt"), nome});
        MessageRecorder recorder;
        // The entry before the refused one is extracted; the refusal names the one refused.
        const Result<QString> entrada = DescompactaArquivo(inner + QStringLiteral("/mau.zip"), true);
        QVERIFY(!entrada);
        QVERIFY2(entrada.message().endsWith(QStringLiteral("Nome inválido no arquivo compactado: ") + nome),
                 qPrintable(entrada.message()));
        QCOMPARE(recorder.texts(MessageKind::Error).size(), 1);
        QVERIFY(QFile::exists(inner + QStringLiteral("/ok.txt")));
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("fora.txt"))));
    }

    void descompactaSubpasta()
    {
        const QString folder = m_dir->path();
        writeArchive(folder + QStringLiteral("/lote.zip"), {QStringLiteral("xml/a.xml"), QStringLiteral("xml/b.xml")});
        QCOMPARE(primeiraEntrada(DescompactaArquivo(folder + QStringLiteral("/lote"), false)),
                 QStringLiteral("xml/a.xml"));
        QCOMPARE(readFile(folder + QStringLiteral("/xml/b.xml")), QByteArray("conteudo"));
    }

private:
    // The first entry's name, or the refusal's text so a failed comparison shows it.
    static QString primeiraEntrada(const Result<QString> &entrada)
    {
        // The prefix keeps a refusal from matching an expected entry name, and value() is read on
        // success alone.
        return entrada ? entrada.value() : QStringLiteral("recusado: ") + entrada.message();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

PDV_TEST_GUILESS_MAIN(TstFiles)
#include "tst_files.moc"
