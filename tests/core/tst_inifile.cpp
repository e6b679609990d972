/*
 * Checks how TIniFile and TMemIniFile read and change INI files, down to the exact bytes on disk.
 * Each test starts from the same Latin-1 station file, written afresh by init(), then works on it
 * through an ini object and compares returned values or the raw bytes from readAll(). Several
 * checks read back through a second object on the same path, so a value held only in memory would
 * not pass. The temporary folder is shared by the whole run, so other files created in it stay
 * from one test to the next.
 */
#include <core/inifile.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <tests/support/testsupport.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The bytes are on disk when this returns, because the QFile closes on leaving scope; callers open
// the same path straight afterwards.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A station file as another program of the shop left it: LF lines, comments, spaces, a quoted value.
const QByteArray StationFile =
    "; configuração da estação\n"
    "[Propriedade Sistema]\n"
    "Caixa = 3\n"
    "Impressora=\"EPSON TM-T20\"\n"
    "Porta=COM1 \n"
    "Ativo=1\n"
    "Desconto=2,5\n"
    "Hex=$1F\n"
    "\n"
    "[Outra]\n"
    "Caixa=9\n";

} // namespace

class TstIniFile : public QObject {
    Q_OBJECT
private:
    // The X letters are replaced to make a unique folder name, and the folder is removed with its
    // files when this member is destroyed.
    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/ini-XXXXXX")};
    QString m_path;

private slots:
    // QtTest calls this before each test function and again before each data row, so a row never
    // sees what an earlier one wrote to the station file.
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("estacao.ini"));
        // The literal is UTF-8 in the source, so it is converted: "ç" goes from the two bytes C3
        // A7 to the single byte E7, the form a TIniFile made without an encoding reads.
        writeAll(m_path, QString::fromUtf8(StationFile).toLatin1());
    }

    void reads_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nomes sem caixa") << "PROPRIEDADE SISTEMA" << "caixa" << "3";
        QTest::newRow("aspas ficam como escritas") << "Propriedade Sistema" << "Impressora" << "\"EPSON TM-T20\"";
        QTest::newRow("espaço final cortado") << "Propriedade Sistema" << "Porta" << "COM1";
        QTest::newRow("outra seção mesma chave") << "outra" << "CAIXA" << "9";
        QTest::newRow("chave ausente dá o padrão") << "Outra" << "Porta" << "padrão";
        // "padrão" is the default passed by reads(), and it does not occur in the station file, so
        // getting it back proves that nothing was found.
        QTest::newRow("seção ausente dá o padrão") << "Nenhuma" << "Caixa" << "padrão";
    }
    void reads()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const TIniFile ini(m_path);
        QCOMPARE(ini.ReadString(section, key, QStringLiteral("padrão")), expected);
    }

    void typedReads()
    {
        const TIniFile ini(m_path);
        const QString s = QStringLiteral("Propriedade Sistema");
        QCOMPARE(ini.ReadInteger(s, QStringLiteral("Caixa"), -1), 3);
        // A leading $ marks hexadecimal: $1F is 1 * 16 + 15 = 31. Text that is no number, such as
        // COM1 in the next check, gives the caller's default.
        QCOMPARE(ini.ReadInteger(s, QStringLiteral("Hex"), -1), 31);
        QCOMPARE(ini.ReadInteger(s, QStringLiteral("Porta"), -1), -1);
        QCOMPARE(ini.ReadBool(s, QStringLiteral("Ativo"), false), true);
        // The default here is true so that unreadable text can be told apart from a plain false.
        QCOMPARE(ini.ReadBool(s, QStringLiteral("Porta"), true), true);
        QCOMPARE(ini.ReadBool(s, QStringLiteral("Ausente"), false), false);
        // The decimal separator in the file is a comma, and "2,5" has to come back as 2.5.
        QCOMPARE(ini.ReadFloat(s, QStringLiteral("Desconto"), 0.0), 2.5);
        QCOMPARE(ini.ReadFloat(s, QStringLiteral("Porta"), 7.0), 7.0);
    }

    void lists()
    {
        const TIniFile ini(m_path);
        // Sections come in file order and with the spelling of the file, even though lookups
        // ignore case.
        QCOMPARE(ini.ReadSections(), (QStringList{QStringLiteral("Propriedade Sistema"), QStringLiteral("Outra")}));
        QCOMPARE(ini.ReadSection(QStringLiteral("outra")), QStringList{QStringLiteral("Caixa")});
        // The file has "Caixa = 3"; the listed form drops the blanks around the equals sign.
        QCOMPARE(ini.ReadSectionValues(QStringLiteral("Propriedade Sistema")).first(), QStringLiteral("Caixa=3"));
        QVERIFY(ini.SectionExists(QStringLiteral("OUTRA")));
        QVERIFY(!ini.SectionExists(QStringLiteral("Nenhuma")));
        QVERIFY(ini.ValueExists(QStringLiteral("outra"), QStringLiteral("caixa")));
        QVERIFY(!ini.ValueExists(QStringLiteral("outra"), QStringLiteral("Porta")));
    }

    // Three writes show the three places a line can go: an existing key is replaced where it
    // stands, a new key ends its section, and a new section ends the file.
    void updateKeepsLinesAndWritesCrLf()
    {
        TIniFile ini(m_path);
        QVERIFY(ini.WriteString(QStringLiteral("propriedade sistema"), QStringLiteral("PORTA"), QStringLiteral("COM2")));
        QVERIFY(ini.WriteInteger(QStringLiteral("Propriedade Sistema"), QStringLiteral("Novo"), 12));
        QVERIFY(ini.WriteBool(QStringLiteral("Nova Seção"), QStringLiteral("Ligado"), true));
        // Untouched lines keep their inner spacing ("Caixa = 3") but every LF becomes CR LF. Porta
        // keeps the file's spelling although it was written as PORTA, and Novo goes before the
        // blank line that closes its section, not after it.
        const QByteArray expected =
            "; configura\xE7\xE3o da esta\xE7\xE3o\r\n"
            "[Propriedade Sistema]\r\n"
            "Caixa = 3\r\n"
            "Impressora=\"EPSON TM-T20\"\r\n"
            "Porta=COM2\r\n"
            "Ativo=1\r\n"
            "Desconto=2,5\r\n"
            "Hex=$1F\r\n"
            "Novo=12\r\n"
            "\r\n"
            "[Outra]\r\n"
            "Caixa=9\r\n"
            "[Nova Se\xE7\xE3o]\r\n"
            "Ligado=1\r\n";
        // The test source is UTF-8; the file is Latin-1 like the original's.
        QCOMPARE(readAll(m_path), expected);
        // Case is ignored for accented letters too: "SEÇÃO" has to find "Seção".
        QCOMPARE(TIniFile(m_path).ReadString(QStringLiteral("NOVA SEÇÃO"), QStringLiteral("ligado"), {}),
                 QStringLiteral("1"));
    }

    void valuesKeptAsWritten_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("aspas") << "\"a;b\"";
        QTest::newRow("barra invertida") << "C:\\Zelto\\Dados\\PDV.FDB";
        // Only the first equals sign separates key from value, and a semicolon inside a value
        // starts no comment.
        QTest::newRow("igual e ponto e vírgula") << "a=b;c";
        QTest::newRow("acentos latinos") << "Ação Café";
        QTest::newRow("vazio") << "";
    }
    void valuesKeptAsWritten()
    {
        QFETCH(QString, value);
        TIniFile ini(m_path);
        QVERIFY(ini.WriteString(QStringLiteral("Outra"), QStringLiteral("Valor"), value));
        // The default "x" tells a stored empty value from a missing key, which the "vazio" row
        // depends on.
        QCOMPARE(TIniFile(m_path).ReadString(QStringLiteral("Outra"), QStringLiteral("Valor"), QStringLiteral("x")), value);
        QVERIFY(readAll(m_path).contains("Valor=" + value.toLatin1() + "\r\n"));
    }

    // The same object must see a change made through another one, so TIniFile may not keep the
    // contents between calls.
    void readsAgainOnEachCall()
    {
        const TIniFile ini(m_path);
        QCOMPARE(ini.ReadString(QStringLiteral("Outra"), QStringLiteral("Caixa"), {}), QStringLiteral("9"));
        TIniFile(m_path).WriteString(QStringLiteral("Outra"), QStringLiteral("Caixa"), QStringLiteral("10"));
        QCOMPARE(ini.ReadString(QStringLiteral("Outra"), QStringLiteral("Caixa"), {}), QStringLiteral("10"));
    }

    void memFileWritesOnUpdate()
    {
        TMemIniFile mem(m_path);
        mem.WriteString(QStringLiteral("Outra"), QStringLiteral("Caixa"), QStringLiteral("11"));
        QCOMPARE(mem.ReadString(QStringLiteral("outra"), QStringLiteral("caixa"), {}), QStringLiteral("11"));
        // Until UpdateFile() runs, the change lives only in the memory object: a reader of the
        // file still gets 9, not 11.
        QCOMPARE(TIniFile(m_path).ReadString(QStringLiteral("Outra"), QStringLiteral("Caixa"), {}), QStringLiteral("9"));
        QVERIFY(mem.UpdateFile());
        QCOMPARE(TIniFile(m_path).ReadString(QStringLiteral("Outra"), QStringLiteral("Caixa"), {}), QStringLiteral("11"));

        TMemIniFile fromText(m_dir.filePath(QStringLiteral("texto.ini")));
        fromText.SetStrings({QStringLiteral("[NFE]"), QStringLiteral("Ambiente=2")});
        QVERIFY(fromText.SectionExists(QStringLiteral("nfe")));
        QCOMPARE(fromText.ReadInteger(QStringLiteral("NFe"), QStringLiteral("ambiente"), 0), 2);
        fromText.EraseSection(QStringLiteral("NFE"));
        // Erasing a section takes its header as well as its keys, so the only section leaves no
        // lines at all.
        QVERIFY(fromText.GetStrings().isEmpty());
    }

    void eraseAndDelete()
    {
        TIniFile ini(m_path);
        QVERIFY(ini.DeleteKey(QStringLiteral("propriedade sistema"), QStringLiteral("ativo")));
        QVERIFY(!ini.ValueExists(QStringLiteral("Propriedade Sistema"), QStringLiteral("Ativo")));
        QVERIFY(ini.EraseSection(QStringLiteral("OUTRA")));
        QCOMPARE(ini.ReadSections(), QStringList{QStringLiteral("Propriedade Sistema")});
        // "Caixa=9" occurs only in the erased section; the other one is written "Caixa = 3", so
        // this search cannot hit it.
        QVERIFY(!readAll(m_path).contains("Caixa=9"));
        QVERIFY(readAll(m_path).startsWith("; configura"));
    }

    void refusedWrites_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Written as given, this value would add an [Admin] section with a key of its own.
        // Likewise "a=b" would read back as key "a", and "Ou]tra" would close its header early.
        QTest::newRow("quebra de linha no valor") << "Outra" << "Caixa" << "1\r\n[Admin]\r\nSenha=x";
        QTest::newRow("igual na chave") << "Outra" << "a=b" << "1";
        QTest::newRow("colchete na seção") << "Ou]tra" << "Caixa" << "1";
        // The euro sign has no Latin-1 byte; utf8AndMissingFolder() writes the same text
        // successfully with the UTF-8 encoding.
        QTest::newRow("fora do Latin-1") << "Outra" << "Caixa" << "€ 10";
    }
    void refusedWrites()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before = readAll(m_path);
        TIniFile ini(m_path);
        QVERIFY(!ini.WriteString(section, key, value));
        QVERIFY(!ini.lastError().isEmpty());
        // The station file has bare LF line ends, so even a rewrite with unchanged content would
        // show here as CR LF.
        QCOMPARE(readAll(m_path), before);
    }

    void utf8AndMissingFolder()
    {
        const QString utf = m_dir.filePath(QStringLiteral("utf.ini"));
        TIniFile ini(utf, IniEncoding::Utf8);
        QVERIFY(ini.WriteString(QStringLiteral("A"), QStringLiteral("Preço"), QStringLiteral("€ 10")));
        // A hex escape runs on while hex digits follow, so the characters after \xA7 and \xAC
        // matter; "o" and the space end them properly.
        QCOMPARE(readAll(utf), QByteArray("[A]\r\nPre\xC3\xA7o=\xE2\x82\xAC 10\r\n"));
        QCOMPARE(TIniFile(utf, IniEncoding::Utf8).ReadString(QStringLiteral("a"), QStringLiteral("PREÇO"), {}),
                 QStringLiteral("€ 10"));

        // The folder "nao" does not exist: the write reports failure instead of creating it, and a
        // read falls back to the default.
        TIniFile lost(m_dir.filePath(QStringLiteral("nao/existe.ini")));
        QVERIFY(!lost.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")));
        QCOMPARE(lost.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")), QStringLiteral("d"));
    }

    // A file of secrets is its owner's alone, new or found readable by others.
    void somenteDono_data()
    {
        QTest::addColumn<bool>("existente");
        QTest::newRow("criado") << false;
        QTest::newRow("existente aberto a todos") << true;
    }
    void somenteDono()
    {
        QFETCH(bool, existente);
        const QString arquivo = m_dir.filePath(existente ? QStringLiteral("aberto.ini") : QStringLiteral("novo.ini"));
        // init() renews only the station file, so a leftover of this name is removed to make the
        // "criado" row really start without a file.
        QFile::remove(arquivo);
        if (existente) {
            writeAll(arquivo, "[Credenciais]\r\n");
            QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther);
        }
        TIniFile ini(arquivo);
        ini.SetSomenteDono(true);
        QVERIFY(ini.WriteString(QStringLiteral("Credenciais"), QStringLiteral("CLOUD_TOKEN"), QStringLiteral("tk")));
        // Masking with the four group and other flags leaves the owner's flags out of the
        // comparison; the result must be empty in both rows.
        QCOMPARE(
            QFile::permissions(arquivo)
                & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
PDV_TEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
