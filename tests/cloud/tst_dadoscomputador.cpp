// The workstation's facts on a fixture of the system's files: the adapters' addresses in their
// order, memory and free-disk texts as the screens show them, and the failures of a missing file.
#include <cloud/dadoscomputador.h>

#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QHostInfo>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {

// Parent folders are made first because opening a file for writing does not create them. QVERIFY
// returns from this helper alone, so after a failed open the test is marked failed but the calling
// slot goes on. The file is closed when f leaves scope, so an object that reads it afterwards sees
// the whole text.
void escreve(const QString &caminho, const QByteArray &texto)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

// Builds one network adapter as sysfs shows it: a folder with an ifindex file and, optionally, an
// address file. The test is for null, not for empty: QByteArray() leaves the address file out,
// while an empty but non-null array would still write a file holding just a line feed.
void adaptador(const QTemporaryDir &raiz, const QString &nome, int indice, const QByteArray &endereco)
{
    const QString pasta = raiz.filePath(QStringLiteral("sys/class/net/") + nome);
    escreve(pasta + QStringLiteral("/ifindex"), QByteArray::number(indice) + '\n');
    if (!endereco.isNull())
        escreve(pasta + QStringLiteral("/address"), endereco + '\n');
}

// Bytes in one GiB, 2 to the 30th. The rows give sizes in GiB and the functions take bytes, so
// 8.25 becomes 8858370048.
constexpr double kGiB = 1073741824.0;

} // namespace

// The slots build a small tree of system files in a temporary folder, hand its root to
// TDadosComputador and compare the texts it returns. The later slots use an object built without a
// root and check against the running machine or the environment. The class is declared in a .cpp,
// so the .moc include at the end is needed for its slots to be found.
class TstDadosComputador : public QObject {
    Q_OBJECT
private slots:
    // The expected texts use a decimal comma and a dot for thousands. Fixing the default locale
    // keeps formatting that relies on it from following the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void textos_data()
    {
        QTest::addColumn<double>("gib");
        QTest::addColumn<QString>("memoria");
        QTest::addColumn<QString>("disco");
        // A half rounds up, as the pictures do: 8.25 is exact in binary, where printf gives 8,2.
        QTest::newRow("8,25 GiB") << 8.25 << "8,3 GB"
                                  << "ESPAÇO LIVRE EM DISCO: 008 GB";
        // Memory keeps one decimal, while the disk text is rounded to whole GB and padded with
        // zeros to three digits: 45.3 gives 45,3 and 045.
        QTest::newRow("45,3 GiB") << 45.3 << "45,3 GB"
                                  << "ESPAÇO LIVRE EM DISCO: 045 GB";
        // A value that rounds to nothing still gives a full text, not an empty one.
        QTest::newRow("menos de um") << 0.04 << "0,0 GB"
                                     << "ESPAÇO LIVRE EM DISCO: 000 GB";
        // Three digits are a minimum width, not a limit: 1234.5 rounds up to 1235 and is then
        // grouped as 1.235.
        QTest::newRow("milhar") << 1234.5 << "1.234,5 GB"
                                << "ESPAÇO LIVRE EM DISCO: 1.235 GB";
    }
    void textos()
    {
        QFETCH(double, gib);
        QFETCH(QString, memoria);
        QFETCH(QString, disco);
        QCOMPARE(TDadosComputador::textoMemoria(gib * kGiB), memoria);
        QCOMPARE(TDadosComputador::textoEspacoLivre(gib * kGiB), disco);
    }

    void adaptadores()
    {
        QTemporaryDir raiz;
        // Listed by name the order would differ: the kernel's number is the adapter order.
        adaptador(raiz, QStringLiteral("wlan0"), 3, "00:1a:2b:3c:4d:5f");
        adaptador(raiz, QStringLiteral("lo"), 1, "00:00:00:00:00:00");
        adaptador(raiz, QStringLiteral("enp0s3"), 2, "00:1a:2b:3c:4d:5e");
        adaptador(raiz, QStringLiteral("br0"), 4, "00:1a:2b:3c:4d:5e"); // a bridge repeats its card
        // By index the order is lo, enp0s3, wlan0, br0. The all-zero address of lo is left out,
        // and so is br0's, which repeats enp0s3's. The two that stay are written in capitals with
        // hyphens and joined with nothing between them.
        QCOMPARE(TDadosComputador(raiz.path()).getEnderecoMAC(), QStringLiteral("00-1A-2B-3C-4D-5E00-1A-2B-3C-4D-5F"));

        // An adapter without an address file makes the whole call fail; it is not skipped,
        // although the other four are still readable.
        adaptador(raiz, QStringLiteral("tun0"), 5, QByteArray()); // no address file
        QVERIFY_THROWS_EXCEPTION(PdvError, TDadosComputador(raiz.path()).getEnderecoMAC());
        // A root without sys/class/net also throws, so a caller never takes an empty text for a
        // machine without adapters.
        QTemporaryDir vazia;
        QVERIFY_THROWS_EXCEPTION(PdvError, TDadosComputador(vazia.path()).getEnderecoMAC());
    }

    void memoria()
    {
        QTemporaryDir raiz;
        const QString meminfo = raiz.filePath(QStringLiteral("proc/meminfo"));
        // One GiB is 1048576 kB, so 8650752 kB is 8.25, shown as 8,3, and 4718592 kB is 4.5.
        // MemFree is given a very different value so that reading it in place of MemAvailable
        // would fail the comparison.
        escreve(meminfo, "MemTotal:        8650752 kB\nMemFree:          123456 kB\nMemAvailable:    4718592 kB\n");
        const TDadosComputador dados(raiz.path());
        QCOMPARE(dados.getRamTotal(), QStringLiteral("8,3 GB"));
        QCOMPARE(dados.getRamDisponivel(), QStringLiteral("4,5 GB"));

        // The same object answered a moment ago and must now throw, so the file is read at each
        // call and no earlier value is kept.
        escreve(meminfo, "MemTotal:        8650752 kB\n");
        QVERIFY_THROWS_EXCEPTION(PdvError, dados.getRamDisponivel());
        QFile::remove(meminfo);
        // Written out by hand because the message is checked too: it must name the missing file.
        // QFAIL is reached only when nothing was thrown.
        try {
            dados.getRamTotal();
            QFAIL("sem meminfo");
        } catch (const PdvError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("meminfo")), qPrintable(e.message()));
        }
    }

    void discoENomes()
    {
        QTemporaryDir pasta;
        const TDadosComputador dados;
        // The free space of the machine running the test is unknown, so just the shape of the text
        // is checked.
        QVERIFY(QRegularExpression(QStringLiteral("^ESPAÇO LIVRE EM DISCO: \\d{3,}(\\.\\d{3})* GB$"))
                    .match(dados.getEspacoEmDisco(pasta.path()))
                    .hasMatch());
        QVERIFY_THROWS_EXCEPTION(PdvError, dados.getEspacoEmDisco(pasta.filePath(QStringLiteral("nao/existe"))));
        QVERIFY(!dados.getUsuarioRede().isEmpty());
        QCOMPARE(dados.getNomeMaquinaGStack(), QHostInfo::localHostName());
    }

    // The account domain and the LAN group are the installation's settings here.
    void dominio()
    {
        qputenv("PDV_DOMINIO_CONTA", "ZELTO");
        qputenv("PDV_GRUPO_REDE", "ZELTOTESTE");
        const TDadosComputador dados;
        QCOMPARE(dados.getDominio(), QStringLiteral("ZELTO"));
        QCOMPARE(dados.getGrupoRede(), QStringLiteral("ZELTOTESTE"));
        // The object was built before this change, so the setting is read at the call and not in
        // the constructor. A name of 40 characters comes back cut to 32.
        qputenv("PDV_DOMINIO_CONTA", QByteArray(40, 'D'));
        QCOMPARE(dados.getDominio(), QString(32, QLatin1Char('D')));
        qunsetenv("PDV_DOMINIO_CONTA");
        qunsetenv("PDV_GRUPO_REDE");
    }
};

PDV_TEST_GUILESS_MAIN(TstDadosComputador)
#include "tst_dadoscomputador.moc"
