// The PAF auxiliary file: reading, the two rewrites and the serial and grand-total checks.
#include <fiscal/paf/dm_arquivoauxiliar.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/scrambler.h>
#include <core/sistema.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/roots.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Used both to write the test files and to read them back; leituraAposRegravacao also reads with a
// different key first.
const QString Chave = QStringLiteral("5F0K8RZ2WD7QM1XA");

// Splits on "\r\n" and drops the empty piece after the last line end: "a\r\nb\r\n" gives two
// lines, not three. Latin-1 keeps one character per byte, so scrambled text can be written back
// unchanged. A file that cannot be opened gives an empty list.
QStringList readLines(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Each test gets a new folder and a one-row settings data set from init, writes an auxiliary file
// with writeAax, and runs a PafAuxiliaryFile from arquivo() over it. The file is then read back
// through line() and readLines(), apart from the class under test, so that an error in its own
// reading cannot hide one in its writing. Printer checks add an EcfEmulator whose state lies in
// the same folder.
class TstDmArquivoAuxiliar : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // arquivo() hands out a bare pointer to this set, so it must outlive the PafAuxiliaryFile
    // objects of the test; init replaces it between tests.
    std::unique_ptr<TClientDataSet> m_prop;

    QString aax() const { return m_dir->filePath(QStringLiteral("ArquivoAuxiliar.aax")); }
    // Written here only by estacaoSemImpressora; the other tests run without setting a station
    // type.
    QString ini() const { return m_dir->filePath(QStringLiteral("ViduRID_PAF_ECF.ini")); }
    QString memoria() const { return m_dir->filePath(QStringLiteral("ecf")); }

    // An installation's file: line n holds "valor n" unless given.
    void writeAax(int linhas, const QHash<int, QString> &valores = {}, const QString &margem = {})
    {
        // Lines are numbered from 1, as in valores. Each value is scrambled first and the margin
        // put around the result, so margem tests blanks outside the scrambled text, while blanks
        // within a value belong to it. The last two scrambling arguments keep the filler small;
        // mesmoGrandeTotalNaoRegrava uses larger ones.
        QFile f(aax());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int i = 1; i <= linhas; ++i) {
            const QString valor = valores.value(i, QStringLiteral("valor %1").arg(i));
            f.write((margem + EmbaralhaTexto(valor, Chave, 0, 1) + margem + QStringLiteral("\r\n")).toLatin1());
        }
    }
    // Counts from 1. A line past the end comes back as an empty string, so a file that is too
    // short fails a comparison instead of stopping the run.
    QString line(int n) { return DesembaralhaTexto(readLines(aax()).value(n - 1), Chave); }
    PafAuxiliaryFile arquivo()
    {
        PafAuxiliaryFile a(aax(), ini());
        a.setChave(Chave);
        a.setPropriedade(m_prop.get());
        return a;
    }
    void setNfce(const QString &v)
    {
        m_prop->Edit();
        m_prop->FieldByName(QStringLiteral("PRS_NFCE"))->SetAsString(v);
        m_prop->Post();
    }
    // Steps of one complete receipt in the order a printer needs: open, item, subtotal, payment,
    // close. One unit is sold and paid in full, so on a new emulator folder the grand total
    // becomes exactly valor.
    static void venda(EcfEmulator &ecf, double valor)
    {
        ecf.AbreCupom();
        ecf.VendeItem(QStringLiteral("1"), QStringLiteral("CALCA"), QStringLiteral("FF"), 1, valor);
        ecf.SubtotalizaCupom();
        ecf.EfetuaPagamento(QStringLiteral("01"), valor);
        ecf.FechaCupom();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/aax-XXXXXX"));
        m_prop = std::make_unique<TClientDataSet>();
        m_prop->AddField(QStringLiteral("PRS_NFCE"), ftString, 1);
        m_prop->CreateDataSet();
        m_prop->Append();
        // 'N' keeps the serial number check active; with 'S' numeroSerie expects it to pass
        // whatever the file says.
        m_prop->FieldByName(QStringLiteral("PRS_NFCE"))->SetAsString(QStringLiteral("N"));
        m_prop->Post();
        // This emulator is gone at the end of the statement. The fixed clock reaches the emulators
        // built later through the folder they share.
        EcfEmulator(TPdvECFModelo::ecfBematech, memoria()).setClock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    }

    // The PAF files never go beside the executable: under the data root, or the program root
    // the installation names.
    void pastaDosArquivosPaf()
    {
        // The variable belongs to the whole process, so its former value is kept and put back at
        // the end for the tests that follow.
        const QByteArray antes = qgetenv("PDV_PROGRAM_ROOT");
        qunsetenv("PDV_PROGRAM_ROOT");
        const QString padrao = QDir::fromNativeSeparators(PafAuxiliaryFile::DiretorioPAFECF(*TSistema::GetInstance()));
        QVERIFY2(padrao.startsWith(QDir::fromNativeSeparators(PlatformRoots::allUsersData())), qPrintable(padrao));
        // The slash limits the check to paths inside the program's folder; without it a sibling
        // such as /app-data would count as being inside /app.
        QVERIFY(!padrao.startsWith(QCoreApplication::applicationDirPath() + QLatin1Char('/')));
        QVERIFY(QDir(padrao).exists());
        const QString programa = m_dir->filePath(QStringLiteral("programa"));
        qputenv("PDV_PROGRAM_ROOT", QFile::encodeName(programa));
        // Both sides go through QDir, so separators or a trailing slash cannot make equal folders
        // look different.
        QCOMPARE(QDir(PafAuxiliaryFile::DiretorioPAFECF(*TSistema::GetInstance())).absolutePath(),
                 QDir(programa).absolutePath());
        if (antes.isEmpty())
            qunsetenv("PDV_PROGRAM_ROOT");
        else
            qputenv("PDV_PROGRAM_ROOT", antes);
    }

    void leitura()
    {
        writeAax(25, {{20, QStringLiteral("EM010000000000000001")}, {21, QStringLiteral("1234,5")}},
                 QStringLiteral("  "));
        MessageRecorder recorder;
        // Kind 1 reads the file, kind 0 rewrites it. The amount matters to the rewrite, so a
        // reading passes 0.
        const TArquivoAuxiliar r = arquivo().ArquivoAuxiliar(1, Currency(0));
        QVERIFY(r.Ok);
        QCOMPARE(r.NumLaudo, QStringLiteral("valor 1"));
        QCOMPARE(r.CNPJZelto, QStringLiteral("valor 2"));
        QCOMPARE(r.Aplicativo, QStringLiteral("valor 13"));
        QCOMPARE(r.NumeroSerie, QStringLiteral("EM010000000000000001"));
        QCOMPARE(r.GrandeTotal, QStringLiteral("1234,5"));
        QCOMPARE(r.MD5TXT, QStringLiteral("valor 25"));
        QVERIFY(recorder.texts().isEmpty());
    }

    void arquivoAusente_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("leitura") << 1 << "Não foi possível reconfigurar o arquivo auxiliar, favor configurar o arquivo.";
        QTest::newRow("regravacao") << 0 << "Arquivo auxiliar não encontrado, favor configurar o arquivo.";
    }
    void arquivoAusente()
    {
        QFETCH(int, tipo);
        QFETCH(QString, mensagem);
        MessageRecorder recorder;
        QVERIFY(!arquivo().ArquivoAuxiliar(tipo, Currency(10)).Ok);
        QCOMPARE(recorder.texts(MessageKind::Error), QStringList{mensagem});
        // Neither kind may create the file: an installation without one has to be configured, as
        // the messages say.
        QVERIFY(!QFileInfo::exists(aax()));
    }

    // Tipo 0 with a value stores it as the grand total; 0 stores the list's digest.
    void regravacao_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("linhasDepois");
        QTest::addColumn<int>("linhaMudada");
        QTest::addColumn<QString>("esperado");
        // The total is stored with a decimal comma, without thousands separators or padding zeros:
        // 12345.6 becomes "12345,6", and 1500 in the next row stays "1500".
        QTest::newRow("grande total") << 25 << "12345.6" << 25 << 21 << "12345,6";
        QTest::newRow("grande total inteiro") << 24 << "1500" << 24 << 21 << "1500";
        // Storing the digest lengthens a 24-line file to 25, while storing a total leaves it at
        // 24, as the row above shows.
        QTest::newRow("md5 em arquivo de 24 linhas") << 24 << "0" << 25 << 25 << "ABCDEF0123456789ABCDEF0123456789";
        QTest::newRow("md5 em arquivo de 25 linhas") << 25 << "0" << 25 << 25 << "ABCDEF0123456789ABCDEF0123456789";
        QTest::newRow("valor negativo nao muda") << 25 << "-5" << 25 << 21 << "valor 21";
    }
    void regravacao()
    {
        QFETCH(int, linhas);
        QFETCH(QString, valor);
        QFETCH(int, linhasDepois);
        QFETCH(int, linhaMudada);
        QFETCH(QString, esperado);
        writeAax(linhas);
        PafAuxiliaryFile a = arquivo();
        // The digest is returned only for a record whose first line was read properly. A blank or
        // wrong record would give an empty string, which counts as failure, so this also checks
        // what the callback receives.
        a.setGeraMD5([](const TArquivoAuxiliar &r) {
            return r.NumLaudo == QLatin1String("valor 1") ? QStringLiteral("ABCDEF0123456789ABCDEF0123456789") : QString();
        });
        MessageRecorder recorder;
        QVERIFY(a.ArquivoAuxiliar(0, Currency::fromString(valor)).Ok);
        QCOMPARE(readLines(aax()).size(), linhasDepois);
        QCOMPARE(line(linhaMudada), esperado);
        QCOMPARE(line(1), QStringLiteral("valor 1"));
        QCOMPARE(line(20), QStringLiteral("valor 20"));
        QVERIFY(recorder.texts().isEmpty());
    }

    // The reading after a rewrite is the file as written, line for line, also when the
    // rewrite added the last line or the file was read with another key before.
    void leituraAposRegravacao_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("chaveAntes");
        QTest::addColumn<QString>("totalAntes");  // written first; empty: none
        QTest::newRow("grande total") << 25 << "12345.6" << QString(Chave) << QString();
        // The second total replaces one that the same object has just written, so the line it
        // compares with must be the new 99 and not the text first read.
        QTest::newRow("dois grandes totais seguidos") << 25 << "12345.61" << QString(Chave) << "99";
        QTest::newRow("md5 acrescenta a linha 25") << 24 << "0" << QString(Chave) << QString();
        QTest::newRow("lido antes com outra chave") << 25 << "77.7" << QStringLiteral("OUTRACHAVE123456") << QString();
    }
    void leituraAposRegravacao()
    {
        QFETCH(int, linhas);
        QFETCH(QString, valor);
        QFETCH(QString, chaveAntes);
        QFETCH(QString, totalAntes);
        writeAax(linhas);
        PafAuxiliaryFile a = arquivo();
        a.setGeraMD5([](const TArquivoAuxiliar &) { return QStringLiteral("ABCDEF0123456789ABCDEF0123456789"); });
        MessageRecorder recorder;
        // A reading with the wrong key still answers Ok, since the file exists and has its lines.
        // After the key changes, the same object has to decode the lines again and must not reuse
        // the earlier texts.
        a.setChave(chaveAntes);
        QVERIFY(a.ArquivoAuxiliar(1, Currency(0)).Ok);
        a.setChave(Chave);
        QVERIFY(a.ArquivoAuxiliar(1, Currency(0)).Ok);
        if (!totalAntes.isEmpty())
            QVERIFY(a.ArquivoAuxiliar(0, Currency::fromString(totalAntes)).Ok);
        QVERIFY(a.ArquivoAuxiliar(0, Currency::fromString(valor)).Ok);
        TArquivoAuxiliar lido = a.ArquivoAuxiliar(1, Currency(0));
        TArquivoAuxiliar doArquivo;
        // Reads the file independently of the object a, giving the reference for what is really on
        // disk. Comparing the 25 fields shows that nothing remembered by the object differs from
        // the file.
        QVERIFY(LeArquivoAuxiliar(aax(), Chave, doArquivo));
        for (int n = 1; n <= 25; ++n)
            QCOMPARE(*lido.lineField(n), *doArquivo.lineField(n));
        QVERIFY(recorder.texts().isEmpty());
    }

    // The stored total again leaves the file as it is; another total is written.
    void mesmoGrandeTotalNaoRegrava()
    {
        writeAax(25);
        {
            // More filler than a rewrite puts in, so a rewrite always shows.
            QStringList lines = readLines(aax());
            lines[20] = EmbaralhaTexto(QStringLiteral("1234,5"), Chave, 3, 5);
            QFile f(aax());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        }
        QFile antes(aax());
        QVERIFY(antes.open(QIODevice::ReadOnly));
        const QByteArray conteudo = antes.readAll();
        antes.close();
        PafAuxiliaryFile a = arquivo();
        MessageRecorder recorder;
        // The stored "1234,5" and 1234.5 are equal as amounts, so the call succeeds and the file
        // stays identical byte for byte.
        QVERIFY(a.ArquivoAuxiliar(0, Currency::fromString(QStringLiteral("1234.5"))).Ok);
        QFile depois(aax());
        QVERIFY(depois.open(QIODevice::ReadOnly));
        QCOMPARE(depois.readAll(), conteudo);
        depois.close();
        // One cent more is enough to count as another total, and this time the line is written.
        QVERIFY(a.ArquivoAuxiliar(0, Currency::fromString(QStringLiteral("1234.51"))).Ok);
        QCOMPARE(line(21), QStringLiteral("1234,51"));
        QCOMPARE(line(20), QStringLiteral("valor 20"));
        QVERIFY(recorder.texts().isEmpty());
    }

    // A rewrite keeps every other line byte for byte (blanks, bytes outside the key, a lone
    // carriage return) and ends each with "\r\n", whatever ends the lines had.
    void regravacaoMantemAsOutrasLinhas()
    {
        QList<QByteArray> lines;
        for (int i = 1; i <= 25; ++i)
            lines << EmbaralhaTexto(QStringLiteral("valor %1").arg(i), Chave, 0, 1).toLatin1();
        lines[2] = "  " + lines[2] + "\xe9 ";
        lines[6].insert(3, '\r');
        QByteArray conteudo;
        // Line ends are mixed: even indexes get "\r\n", odd ones "\n" and the last none. Index 0
        // ends in "\r\n", index 1 in "\n" and index 24 in nothing.
        for (int i = 0; i < lines.size(); ++i)
            conteudo += lines[i] + (i == lines.size() - 1 ? "" : i % 2 ? "\n" : "\r\n");
        {
            QFile f(aax());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(conteudo);
        }
        PafAuxiliaryFile a = arquivo();
        MessageRecorder recorder;
        QCOMPARE(a.ArquivoAuxiliar(1, Currency(0)).EnderecoZelto, QStringLiteral("valor 7"));
        QVERIFY(a.ArquivoAuxiliar(0, Currency::fromString(QStringLiteral("321.5"))).Ok);
        QFile f(aax());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> depois = f.readAll().split('\n');
        // 25 lines that each end in "\n" split into 26 pieces, the last one empty. This shows that
        // the final line, which had no ending, has gained one.
        QCOMPARE(depois.size(), 26);
        QVERIFY(depois.last().isEmpty());
        for (int i = 0; i < 25; ++i) {
            QVERIFY(depois[i].endsWith('\r'));
            // Removing the "\r" must give the original bytes back. Index 20 is left out because it
            // is the total that was replaced.
            if (i != 20)
                QCOMPARE(depois[i].chopped(1), lines[i]);
        }
        QCOMPARE(line(21), QStringLiteral("321,5"));
        const TArquivoAuxiliar lido = a.ArquivoAuxiliar(1, Currency(0));
        QCOMPARE(lido.IncricaoEstadualZelto, QStringLiteral("valor 3"));
        QCOMPARE(lido.GrandeTotal, QStringLiteral("321,5"));
        QCOMPARE(lido.MD5TXT, QStringLiteral("valor 25"));
        QVERIFY(recorder.texts().isEmpty());
    }

    // Lines the version engine rewrites while the list is renewed are not saved over.
    void regravacaoPreservaAtualizacaoDaVersao()
    {
        writeAax(24);
        PafAuxiliaryFile a = arquivo();
        a.setGeraMD5([this](const TArquivoAuxiliar &) {
            QStringList lines = readLines(aax());
            lines[14] = EmbaralhaTexto(QStringLiteral("25.013.36"), Chave, 0, 1);
            QFile f(aax());
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
            return QStringLiteral("0123");
        });
        QVERIFY(a.ArquivoAuxiliar(0, Currency(0)).Ok);
        QCOMPARE(line(15), QStringLiteral("25.013.36"));
        QCOMPARE(line(25), QStringLiteral("0123"));
    }

    // The list could not be made: its writer told the operator; the stored digest stays.
    void listaNaoGeradaPreservaArquivo()
    {
        writeAax(25);
        PafAuxiliaryFile a = arquivo();
        a.setGeraMD5([](const TArquivoAuxiliar &) { return QString(); });
        MessageRecorder recorder;
        QVERIFY(!a.ArquivoAuxiliar(0, Currency(0)).Ok);
        QCOMPARE(line(25), QStringLiteral("valor 25"));
        QVERIFY(recorder.texts().isEmpty());
    }

    void grandeTotal_data()
    {
        QTest::addColumn<QString>("armazenado");
        QTest::addColumn<double>("vendido");
        QTest::addColumn<QString>("mensagem");
        // Amounts are compared after rounding to cents: 1234,565 becomes 1234,57 and equals the
        // printer's total.
        QTest::newRow("iguais apos arredondar") << "1234,565" << 1234.57 << "";
        QTest::newRow("iguais") << "1234,5" << 1234.5 << "";
        // The first amount in the message is the printer's total and the second the one stored in
        // the file.
        QTest::newRow("diferentes") << "1234,5" << 1500.0
                                    << "Grande total 1.500,00 difere do último cupom emitido 1.234,50!";
        // A stored text that is not a number counts as 0,00 in the comparison instead of raising
        // an error.
        QTest::newRow("armazenado nao numerico") << "abc" << 10.0
                                                 << "Grande total 10,00 difere do último cupom emitido 0,00!";
    }
    void grandeTotal()
    {
        QFETCH(QString, armazenado);
        QFETCH(double, vendido);
        QFETCH(QString, mensagem);
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, memoria());
        ecf.Ativar();
        venda(ecf, vendido);
        // The serial number is taken from the printer itself, so the total is the only value that
        // can disagree.
        writeAax(25, {{20, ecf.NumSerie()}, {21, armazenado}});
        TArquivoAuxiliar destino;
        PafAuxiliaryFile a = arquivo();
        a.setEcf(&ecf);
        // The record is written through this pointer. destino is declared before a and so outlives
        // it.
        a.setDestino(&destino);
        MessageRecorder recorder;
        QCOMPARE(a.VerificaGrandeTotal(), mensagem.isEmpty());
        QCOMPARE(recorder.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        // The caller receives the text as stored, "abc" included, and Ok tells that the file was
        // read, even when the totals differ.
        QCOMPARE(destino.GrandeTotal, armazenado);
        QVERIFY(destino.Ok);
    }

    // The check after a rewrite compares with the total just stored, and with the file's
    // own when another writer changed it since.
    void grandeTotalAposRegravacao()
    {
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, memoria());
        ecf.Ativar();
        venda(ecf, 150.25);
        writeAax(25, {{20, ecf.NumSerie()}, {21, QStringLiteral("10")}});
        PafAuxiliaryFile a = arquivo();
        a.setEcf(&ecf);
        MessageRecorder recorder;
        // The file says 10 and the printer 150.25, so the first check fails. This also makes the
        // object read the old total before the rewrite that follows.
        QVERIFY(!a.VerificaGrandeTotal());
        QVERIFY(a.ArquivoAuxiliar(0, Currency::fromDouble(ecf.GrandeTotal())).Ok);
        QVERIFY(a.VerificaGrandeTotal());
        // Written past the object, as another program would do it. The next check has to notice 99
        // in the file instead of trusting the 150,25 it stored itself.
        writeAax(25, {{20, ecf.NumSerie()}, {21, QStringLiteral("99")}});
        QVERIFY(!a.VerificaGrandeTotal());
        QCOMPARE(recorder.texts(MessageKind::Information),
                 (QStringList{QStringLiteral("Grande total 150,25 difere do último cupom emitido 10,00!"),
                              QStringLiteral("Grande total 150,25 difere do último cupom emitido 99,00!")}));
    }

    void numeroSerie_data()
    {
        QTest::addColumn<QString>("cadastrado");
        QTest::addColumn<QString>("nfce");
        QTest::addColumn<bool>("confere");
        QTest::newRow("mesmo numero") << "EM010000000000000001" << "N" << true;
        // The registered text has 23 characters, and its first 20 equal the printer's number, so
        // the rest is ignored.
        QTest::newRow("so os 20 primeiros contam") << "EM010000000000000001XYZ" << "N" << true;
        // The blanks are part of the value here, unlike the margins in leitura. They fill two of
        // the 20 compared places and push the number along, so it no longer matches.
        QTest::newRow("brancos em volta") << "  EM010000000000000001" << "N" << false;
        QTest::newRow("outro numero") << "EM010000000000000002" << "N" << false;
        QTest::newRow("nfce nao confere serie") << "EM010000000000000002" << "S" << true;
    }
    void numeroSerie()
    {
        QFETCH(QString, cadastrado);
        QFETCH(QString, nfce);
        QFETCH(bool, confere);
        setNfce(nfce);
        writeAax(25, {{20, cadastrado}, {21, QStringLiteral("0")}});
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, memoria());
        ecf.Ativar();
        // The rows above are written for this number; if the emulator's number changed, this line
        // would fail first and show why.
        QCOMPARE(ecf.NumSerie(), QStringLiteral("EM010000000000000001"));
        PafAuxiliaryFile a = arquivo();
        a.setEcf(&ecf);
        MessageRecorder recorder;
        QCOMPARE(a.VerificaNumSerie(), confere);
        QCOMPARE(recorder.texts(MessageKind::Information),
                 confere ? QStringList() : QStringList{QStringLiteral("Número de série cadastrado não confere com o ECF.")});
    }

    // A station that does not drive the printer passes both checks without the file.
    void estacaoSemImpressora()
    {
        // The value 1 under this key marks a station that does not drive the printer.
        QVERIFY(TIniFile(ini()).WriteString(QStringLiteral("Propriedade Sistema"), QStringLiteral("CbTipoPDV_ItemIndex"),
                                            QStringLiteral("1")));
        // The emulator is not activated and no auxiliary file exists yet, so both checks must
        // answer true before touching either.
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, memoria());
        PafAuxiliaryFile a = arquivo();
        a.setEcf(&ecf);
        MessageRecorder recorder;
        QVERIFY(a.VerificaNumSerie());
        QVERIFY(a.VerificaGrandeTotal());
        QVERIFY(recorder.texts().isEmpty());
        // Skipping is limited to the two checks: with a file present, the same station still
        // stores a new total.
        writeAax(25);
        QVERIFY(a.ArquivoAuxiliar(0, Currency(99)).Ok);
        QCOMPARE(line(21), QStringLiteral("99"));
    }

    // The branch of the settings row, each field at its width; a missing one is told.
    void informacaoFilial()
    {
        const QString path = m_dir->filePath(QStringLiteral("filial.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        TestSupport::useTestLockFolder();
        FbDatabase db;
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        db.attach(p);
        {
            // The block commits, then releases the statements and the transaction, well before
            // detach() at the end. InformacaoFilial can count on finding committed rows.
            FbTransaction tr(db);
            FbStatement m(tr, QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (1, 'CAMPINAS', 'SP')"));
            m.execute();
            FbStatement f(tr, QStringLiteral("insert into FILIAL (FIL_COD, FIL_RAZ, FIL_END, FIL_MUN) "
                                             "values (3, :RAZ, 'RUA DAS FLORES', 1)"));
            // Sixty letters for a field of fifty, so the result has to be cut; the address and
            // city are shorter than their forty places and must be filled with blanks.
            f.setParam(QStringLiteral("RAZ"), QString(60, QLatin1Char('L')));
            f.execute();
            tr.commit();
        }
        TClientDataSet prop;
        prop.AddField(QStringLiteral("PRS_COD"), ftInteger);
        prop.AddField(QStringLiteral("FIL_INF"), ftString, 20);
        prop.CreateDataSet();
        prop.Append();
        // Matches FIL_COD 3 above. The tax number is supplied by this set alone, since the
        // inserted branch leaves its own empty, so the result shows where it is taken from.
        prop.FieldByName(QStringLiteral("PRS_COD"))->SetAsInteger(3);
        prop.FieldByName(QStringLiteral("FIL_INF"))->SetAsString(QStringLiteral("11222333000181"));
        prop.Post();

        MessageRecorder recorder;
        const TInformacaoFilial f = PafAuxiliaryFile::InformacaoFilial(db, prop);
        QVERIFY(f.Ok);
        QCOMPARE(f.RazaoSocial, QString(50, QLatin1Char('L')));
        QCOMPARE(f.Endereco, QStringLiteral("RUA DAS FLORES").leftJustified(40));
        QCOMPARE(f.Municipio, QStringLiteral("CAMPINAS").leftJustified(40));
        QCOMPARE(f.UF, QStringLiteral("SP"));
        QCOMPARE(f.CNPJFilial, QStringLiteral("11222333000181"));
        // Empty columns also come out at full width, but with different filling: ten zeros for the
        // fax and eight blanks for the postal code.
        QCOMPARE(f.Fax, QStringLiteral("0000000000"));
        QCOMPARE(f.CEP, QStringLiteral("        "));
        QVERIFY(recorder.texts().isEmpty());

        prop.Edit();
        // No branch has code 4, so the look-up finds nothing: Ok is false and the operator is
        // told.
        prop.FieldByName(QStringLiteral("PRS_COD"))->SetAsInteger(4);
        prop.Post();
        QVERIFY(!PafAuxiliaryFile::InformacaoFilial(db, prop).Ok);
        QCOMPARE(recorder.texts(MessageKind::Information), QStringList{QStringLiteral("Filial não cadastrada, favor verificar!")});
        db.detach();
    }

    void erroDaImpressora()
    {
        // The registered number is the right one, so the check can fail only because of the
        // printer error set below.
        writeAax(25, {{20, QStringLiteral("EM010000000000000001")}});
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, memoria());
        ecf.Ativar();
        // Set after Ativar, so the failure strikes when the check asks for the serial number. The
        // printer's own text must appear as an error, not as the mismatch notice, and the check
        // answers false without an exception leaving it.
        ecf.failCommand(QStringLiteral("NumSerie"), QStringLiteral("Impressora não responde"));
        PafAuxiliaryFile a = arquivo();
        a.setEcf(&ecf);
        MessageRecorder recorder;
        QVERIFY(!a.VerificaNumSerie());
        QCOMPARE(recorder.texts(MessageKind::Error), QStringList{QStringLiteral("Impressora não responde")});
    }
};

PDV_TEST_GUILESS_MAIN(TstDmArquivoAuxiliar)
#include "tst_dm_arquivoauxiliar.moc"
