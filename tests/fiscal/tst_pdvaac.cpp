// The enciphered auxiliary file: its printers, grand totals, checksum, key and backups.
#include <fiscal/paf/pdvaac.h>

#include <core/crc16.h>
#include <core/sistema.h>

#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// The handler below hands out this key and arquivoInvalido enciphers its altered texts with it
// directly through Cifrar. Both sides must use the same bytes, or the checksum cases there would
// fail on the key instead of on the checksum.
const QByteArray ChaveTesteAAC = "chave-de-teste-do-aac";

// OnGetChave has this shape: the key comes back through the reference, not as a return value. A
// handler that leaves the array empty counts as giving no key, which falhas relies on.
void chaveDeTeste(QByteArray &chave)
{
    chave = ChaveTesteAAC;
}

// A file with a software house, a program and two printers.
void preencheAAC(TPdvAAC &aac, const QString &arquivo)
{
    // This replaces whatever handler the component had, so a test that wants another key source
    // has to set it after calling preencheAAC, as falhas and chaveDaInstalacao do.
    aac.OnGetChave = chaveDeTeste;
    aac.SetNomeArquivoAux(arquivo);
    TPdvECFIdentificacaoPAF &id = aac.IdentPAF;
    // The punctuation is deliberate: the setter keeps the digits, so the value read back is
    // 11222333000181.
    id.Empresa.SetCNPJ(QStringLiteral("11.222.333/0001-81"));
    id.Empresa.RazaoSocial = QStringLiteral("Software Ação Ltda");
    id.Empresa.SetIE(QStringLiteral("ISENTO"));
    id.Empresa.Uf = QStringLiteral("SC");
    id.Paf.Nome = QStringLiteral("PDV Loja");
    id.Paf.SetVersao(QStringLiteral("  5.2.1.300-extra"));
    id.Paf.RealizaDAVECF = true;
    id.Paf.TrocoEmCartao = true;
    id.Paf.TipoFuncionamento = TPdvPAFTipoFuncionamento::tpfEmRede;
    id.Paf.PrincipalExe.SetNome(QStringLiteral("pdv.exe"));
    // A short lower-case value is accepted as it is and comes back as ABC, so the setter raises
    // the case but does not insist on 32 digits.
    id.Paf.PrincipalExe.SetMD5(QStringLiteral("abc"));
    id.NumeroLaudo = QStringLiteral("LAU0012024");
    id.DataLaudo = QDate(2024, 5, 2).startOfDay();
    id.ArquivoListaAutenticados.SetMD5(QStringLiteral("0123456789abcdef0123456789abcdef"));
    // Each line is serial|CRO|grand total|yyyyMMddHHmmss|CNI, with a decimal comma. SN1 must stay
    // at index 0 and SN2 at index 1, since the tests below address the printers by position as
    // well as by serial.
    for (const char *linha : {"SN1|5|1234,56|20240131235959|2", "SN2|1|10|20240101000000|0"}) {
        TPdvAACECF ecf;
        ecf.SetLinhaDados(QLatin1String(linha));
        id.ECFsAutorizados.Add(ecf);
    }
    aac.Params = QStringList{QStringLiteral("primeira"), QStringLiteral("segunda")};
}

// A file that cannot be opened gives an empty array, the same as an empty file. A check that some
// text is absent therefore means something only next to a check that the file has content.
QByteArray lerAAC(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is flushed and closed when f goes out of scope, so the caller can read it straight
// after the call. QVERIFY in a helper returns from the helper alone: the test is marked as failed,
// but the calling slot goes on.
void gravaAAC(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Each slot builds its own TPdvAAC, usually fills it with preencheAAC and saves it to a fresh
// path, then checks the result through a second component that shares nothing with the first but
// the file and the key. What the second one shows has thus been through the disk and the cipher,
// not left over in memory.
class tst_pdvaac : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/pdvaac-XXXXXX")};
    // Counts the paths handed out, so that each test and each data row works in a folder of its
    // own and never meets a file or a backup left by an earlier one.
    int m_n = 0;

    // Gives a name, not a file: the folder does not exist yet, so callers create it with mkpath
    // before saving. Two calls give two different paths, so keep the result in a variable.
    QString novoArquivo() { return m_dir.filePath(QStringLiteral("aac%1/paf.aac").arg(++m_n)); }

private slots:
    // The expected columns are read against the values linhaDados sets beforehand (ANTES, 3, 1 and
    // 4), which shows whether a field was parsed, reset or left alone.
    void linhaDados_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<int>("cro");
        QTest::addColumn<double>("gt");
        QTest::addColumn<int>("cni");
        QTest::newRow("five fields") << "SN1|5|1234,56|20240131235959|2"
                                     << "SN1" << 5 << 1234.56 << 2;
        // Four fields are enough. The blanks around the serial are kept, a CRO that is not a
        // number becomes 0, a decimal point is read like a comma, and the absent CNI becomes 0
        // instead of keeping the earlier 4.
        QTest::newRow("point decimal, four fields") << " SN2 |x|7.5|20240131235959"
                                                    << " SN2 " << 0 << 7.5 << 0;
        // With three fields the whole line is ignored, even the parts that could be read: serial,
        // CRO, total and CNI all keep their earlier values.
        QTest::newRow("three fields change nothing") << "SN3|9|1,00"
                                                     << "ANTES" << 3 << 1.0 << 4;
        // The total is held to the cent and half a cent goes up: 10,005 is read as 10.01.
        QTest::newRow("grand total rounded") << "SN4|1|10,005|20240131235959|0"
                                             << "SN4" << 1 << 10.01 << 0;
    }

    void linhaDados()
    {
        QFETCH(QString, linha);
        QFETCH(QString, serie);
        QFETCH(int, cro);
        QFETCH(double, gt);
        QFETCH(int, cni);
        TPdvAACECF ecf;
        // None of these four values is what a parsed row expects, so a field the parser skipped
        // cannot pass for one it read.
        ecf.NumeroSerie = QStringLiteral("ANTES");
        ecf.CRO = 3;
        ecf.SetValorGT(1);
        ecf.CNI = 4;
        ecf.SetLinhaDados(linha);
        QCOMPARE(ecf.NumeroSerie, serie);
        QCOMPARE(ecf.CRO, cro);
        QCOMPARE(ecf.ValorGT(), gt);
        QCOMPARE(ecf.CNI, cni);
        // The ignored line leaves the timestamp unset, so there is nothing to compare. The other
        // rows all carry 20240131235959.
        if (serie != QLatin1String("ANTES"))
            QCOMPARE(ecf.DtHrAtualizado, QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)));
    }

    // The written line must have the same form as the one read, because the file stores printers
    // as these lines. A whole total is written without decimals: 10 gives "10", not "10,00".
    void linhaDadosEscrita()
    {
        TPdvAACECF ecf;
        ecf.SetLinhaDados(QStringLiteral("SN1|5|1234,56|20240131235959|2"));
        QCOMPARE(ecf.LinhaDados(), QStringLiteral("SN1|5|1234,56|20240131235959|2"));
        ecf.SetValorGT(10);
        QCOMPARE(ecf.LinhaDados(), QStringLiteral("SN1|5|10|20240131235959|2"));
        // Month 13 and day 99 make no date. The line is refused with an exception, unlike a line
        // with too few fields, which is ignored without a word.
        QVERIFY_THROWS_EXCEPTION(PdvError, ecf.SetLinhaDados(QStringLiteral("SN1|5|1|20241399000000|2")));
    }

    void empresa()
    {
        TPdvECFEmpresa e;
        // The word ISENTO is kept as text, while a numbered registration loses its punctuation:
        // 251.040.852-1 becomes 2510408521.
        e.SetIE(QStringLiteral("ISENTO"));
        QCOMPARE(e.IE(), QStringLiteral("ISENTO"));
        e.SetIE(QStringLiteral("251.040.852-1"));
        QCOMPARE(e.IE(), QStringLiteral("2510408521"));
        // What follows the number is dropped, including its digits: the result has fourteen digits
        // and the final 99 is not among them.
        e.SetCNPJ(QStringLiteral("11.222.333/0001-81 e mais 99"));
        QCOMPARE(e.CNPJ(), QStringLiteral("11222333000181"));
    }

    // What is written is read back; the text the file holds is no plain text.
    void gravaELe()
    {
        const QString arquivo = novoArquivo();
        QVERIFY(QDir().mkpath(QFileInfo(arquivo).path()));
        TPdvAAC aac(*TSistema::GetInstance());
        preencheAAC(aac, arquivo);
        aac.SalvarArquivo();
        QVERIFY(!aac.ArquivoInvalido());
        // The word looked for is the part of the company name without accents, so the check does
        // not depend on how the text was encoded before enciphering.
        QVERIFY(!lerAAC(arquivo).contains("Software"));

        // A new component is used on purpose: reading back with the one that wrote could pass on
        // values still in memory.
        TPdvAAC lido(*TSistema::GetInstance());
        lido.OnGetChave = chaveDeTeste;
        lido.SetNomeArquivoAux(arquivo);
        lido.AbrirArquivo();
        const TPdvECFIdentificacaoPAF &id = lido.IdentPAF;
        QCOMPARE(id.Empresa.CNPJ(), QStringLiteral("11222333000181"));
        QCOMPARE(id.Empresa.RazaoSocial, QStringLiteral("Software Ação Ltda"));
        QCOMPARE(id.Empresa.IE(), QStringLiteral("ISENTO"));
        QCOMPARE(id.Empresa.Uf, QStringLiteral("SC"));
        QCOMPARE(id.Paf.Nome, QStringLiteral("PDV Loja"));
        QCOMPARE(id.Paf.Versao(), QStringLiteral("5.2.1.30"));
        // RealizaPreVenda was never set, so it must come back false. This would show flags being
        // written or read in each other's place.
        QVERIFY(id.Paf.RealizaDAVECF && id.Paf.TrocoEmCartao && !id.Paf.RealizaPreVenda);
        QCOMPARE(id.Paf.TipoFuncionamento, TPdvPAFTipoFuncionamento::tpfEmRede);
        QCOMPARE(id.Paf.PrincipalExe.Nome(), QStringLiteral("pdv.exe"));
        QCOMPARE(id.Paf.PrincipalExe.MD5(), QStringLiteral("ABC"));
        QCOMPARE(id.NumeroLaudo, QStringLiteral("LAU0012024"));
        QCOMPARE(id.DataLaudo.date(), QDate(2024, 5, 2));
        QCOMPARE(id.ArquivoListaAutenticados.MD5(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        QCOMPARE(id.ECFsAutorizados.Count(), 2);
        QCOMPARE(id.ECFsAutorizados[0].LinhaDados(), QStringLiteral("SN1|5|1234,56|20240131235959|2"));
        QCOMPARE(id.ECFsAutorizados[1].NumeroSerie, QStringLiteral("SN2"));
        QCOMPARE(lido.Params, (QStringList{"primeira", "segunda"}));
        // Rendering the text again from what was read must give the writer's text. This also
        // covers fields that have no comparison of their own above.
        QCOMPARE(lido.TextoArquivo(), aac.TextoArquivo());
    }

    // A wrong checksum, a stripped checksum line and a wrong key all make the file invalid.
    void arquivoInvalido_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("wrong CRC") << 0;
        QTest::newRow("no CRC line") << 1;
        QTest::newRow("wrong key") << 2;
    }

    // The file is built by hand: the right text is taken from a filled component, altered
    // according to the case, enciphered with Cifrar and written, so SalvarArquivo never gets to
    // put a good checksum on it.
    void arquivoInvalido()
    {
        QFETCH(int, caso);
        const QString arquivo = novoArquivo();
        QVERIFY(QDir().mkpath(QFileInfo(arquivo).path()));
        TPdvAAC aac(*TSistema::GetInstance());
        preencheAAC(aac, arquivo);
        QByteArray texto = aac.TextoArquivo();
        // The checksum line closes the text, so the search runs from the end. A value further up
        // that happened to contain "CRC:" would not be taken for it.
        const qsizetype crc = texto.lastIndexOf("CRC:");
        QByteArray chave = ChaveTesteAAC;
        // The checksum covers the text before "CRC:". Adding one and masking to sixteen bits
        // always gives a number different from the right one, even at the top, where 65535 wraps
        // to 0.
        if (caso == 0)
            texto = texto.left(crc) + "CRC:" + QByteArray::number((Crc16Arc(texto.left(crc)) + 1) & 0xFFFF);
        else if (caso == 1)
            texto = texto.left(crc);
        else
            chave = "outra chave";
        // In the last case the text and its checksum are right and only the key differs, so the
        // refusal comes from the deciphered bytes making no sense to the reader.
        gravaAAC(arquivo, TPdvAAC::Cifrar(texto, chave));

        TPdvAAC lido(*TSistema::GetInstance());
        lido.OnGetChave = chaveDeTeste;
        lido.SetNomeArquivoAux(arquivo);
        // The three cases give one exception and one message, so a caller cannot tell a damaged
        // file from a wrong key.
        try {
            lido.AbrirArquivo();
            QFAIL("an invalid file was read");
        } catch (const EPdvAAC_ArquivoInvalido &e) {
            QCOMPARE(e.message(), QStringLiteral("Arquivo: ") + arquivo + QStringLiteral(" inválido"));
        }
        // The flag remains set after the exception, and no printer of the refused file reaches
        // IdentPAF: a caller that catches the error does not go on with half-read data.
        QVERIFY(lido.ArquivoInvalido());
        QCOMPARE(lido.IdentPAF.ECFsAutorizados.Count(), 0);
    }

    // One component goes through the failures in turn, and each step supplies just what the
    // previous one lacked: first the name, then the software house, then the key. The order of the
    // blocks matters for that reason.
    void falhas()
    {
        TPdvAAC aac(*TSistema::GetInstance());
        aac.OnGetChave = chaveDeTeste;
        try {
            aac.AbrirArquivo();
            QFAIL("opened without a name");
        } catch (const EPdvAAC_SemNomeArquivo &e) {
            QCOMPARE(e.message(), QStringLiteral("Nome do Arquivo não Informado em: PdvAAC.NomeArquivoAux"));
        }
        // The name lies directly in the temporary folder, which exists, so the file itself is the
        // one thing that is not there.
        const QString ausente = m_dir.filePath(QStringLiteral("nao-ha.aac"));
        aac.SetNomeArquivoAux(ausente);
        try {
            aac.AbrirArquivo();
            QFAIL("opened a missing file");
        } catch (const EPdvAAC_ArqNaoEncontrado &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Arquivo Auxiliar Criptografado\n\"%1\"\nnão encontrado").arg(ausente));
        }
        // Nothing has been filled in yet, so saving stops at the software house's data before it
        // comes to the key or the disk.
        try {
            aac.SalvarArquivo();
            QFAIL("saved without the software house");
        } catch (const EPdvAAC_ArquivoInvalido &e) {
            QCOMPARE(e.message(), QStringLiteral("SH_RazaoSocial e/ou SH_CNPJ não informados"));
        }
        preencheAAC(aac, ausente);
        // Set after preencheAAC, which would put the test key back. A handler that is present but
        // gives nothing is an error; there is no fall back to the installation's key, which is
        // used when no handler is set at all.
        aac.OnGetChave = [](QByteArray &) {};
        try {
            aac.SalvarArquivo();
            QFAIL("saved without a key");
        } catch (const EPdvAAC_SemChave &e) {
            QCOMPARE(e.message(), QStringLiteral("Chave não informada ou Evento PdvAAC.OnGetChave não programado"));
        }
        // The failed saves must not leave an empty or partial file behind.
        QVERIFY(!QFileInfo::exists(ausente));
        // With OnCrypt set, the handler's empty result is what gets reported, although the key
        // handler still gives no key. It must raise instead of writing an empty file.
        aac.OnCrypt = [](const QByteArray &, QByteArray &) {};
        QVERIFY_THROWS_EXCEPTION(EPdvAAC_SemResposta, aac.SalvarArquivo());
    }

    void verificarGT_data()
    {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<double>("gt");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<double>("devolvido");
        QTest::newRow("agrees") << "SN1" << 1234.56 << 0 << 1234.56;
        // The comparison is made to the cent, so 1234.564 agrees with the file's 1234,56. On
        // agreement the caller's value is left as it was, third decimal included.
        QTest::newRow("third decimal") << "SN1" << 1234.564 << 0 << 1234.564;
        // One cent of difference gives -2, and the caller's variable is overwritten with the
        // file's total.
        QTest::newRow("differs") << "SN1" << 1234.57 << -2 << 1234.56;
        // An unknown printer gives -1 and leaves the caller's value alone, since there is no total
        // to hand back.
        QTest::newRow("unknown serial") << "SN9" << 50.0 << -1 << 50.0;
        QTest::newRow("blanks around the serial") << " SN1 " << 1234.56 << 0 << 1234.56;
    }

    void verificarGT()
    {
        QFETCH(QString, serie);
        QFETCH(double, gt);
        QFETCH(int, resultado);
        QFETCH(double, devolvido);
        const QString arquivo = novoArquivo();
        QVERIFY(QDir().mkpath(QFileInfo(arquivo).path()));
        TPdvAAC aac(*TSistema::GetInstance());
        preencheAAC(aac, arquivo);
        aac.SalvarArquivo();
        // The total is passed by reference and may be changed by the call. The next line checks
        // what was left in it, so the order of the two must stay.
        QCOMPARE(aac.VerificarGTECF(serie, gt), resultado);
        QCOMPARE(gt, devolvido);
    }

    // The profile's recomposition flags are kept, but the file is never recomposed silently: an
    // unknown printer stays unknown and a differing grand total is reported with the file's, and
    // the file keeps what it had.
    void flagsDeRecomposicaoNaoRecompoem()
    {
        const QString arquivo = novoArquivo();
        QVERIFY(QDir().mkpath(QFileInfo(arquivo).path()));
        TPdvAAC aac(*TSistema::GetInstance());
        preencheAAC(aac, arquivo);
        aac.IdentPAF.Paf.RecompoeNumSerie = true;
        aac.IdentPAF.Paf.RecompoeGT = true;
        aac.SalvarArquivo();
        // The number is copied out at once instead of keeping the pointer, because the later calls
        // may read the file again and replace the list it points into.
        const double gtSn1 = aac.AchaECF(QStringLiteral("SN1"))->ValorGT();
        double gt = 99;
        QCOMPARE(aac.VerificarGTECF(QStringLiteral("SN7"), gt), -1);
        QCOMPARE(gt, 99.0);
        // Far enough from the file's total to be no matter of rounding. The call must give -2 and
        // bring gt back down to gtSn1.
        gt = gtSn1 + 500;
        QCOMPARE(aac.VerificarGTECF(QStringLiteral("SN1"), gt), -2);
        QCOMPARE(gt, gtSn1);

        TPdvAAC lido(*TSistema::GetInstance());
        lido.OnGetChave = chaveDeTeste;
        lido.SetNomeArquivoAux(arquivo);
        // AbrirArquivo is never called here: the search itself loads the file. It has to come
        // first, because the flags and the count checked below are filled by that load.
        QCOMPARE(lido.AchaIndiceECF(QStringLiteral("SN7")), -1);
        QVERIFY(lido.IdentPAF.Paf.RecompoeNumSerie);
        QVERIFY(lido.IdentPAF.Paf.RecompoeGT);
        QCOMPARE(lido.IdentPAF.ECFsAutorizados.Count(), aac.IdentPAF.ECFsAutorizados.Count());
        QCOMPARE(lido.AchaECF(QStringLiteral("SN1"))->ValorGT(), gtSn1);
    }

    void achaECF()
    {
        const QString arquivo = novoArquivo();
        QVERIFY(QDir().mkpath(QFileInfo(arquivo).path()));
        TPdvAAC aac(*TSistema::GetInstance());
        preencheAAC(aac, arquivo);
        aac.SalvarArquivo();
        // The two searches differ: AchaECF ignores blanks around the serial, AchaIndiceECF wants
        // it exact and gives -1 for the same text. Case counts, so "sn2" is not found.
        QVERIFY(aac.AchaECF(QStringLiteral(" SN2 ")));
        QCOMPARE(aac.AchaIndiceECF(QStringLiteral(" SN2 ")), -1);
        QCOMPARE(aac.AchaIndiceECF(QStringLiteral("SN2")), 1);
        QVERIFY(!aac.AchaECF(QStringLiteral("sn2")));

        // Another program's change is read before the next search.
        TPdvAAC outro(*TSistema::GetInstance());
        preencheAAC(outro, arquivo);
        outro.IdentPAF.ECFsAutorizados.New().SetLinhaDados(QStringLiteral("SN3|1|0|20240101000000|0"));
        // Keeps the two saves apart in time, so that the second file does not carry the same
        // modification time as the first.
        QTest::qWait(20);
        outro.SalvarArquivo();
        // aac itself never added SN3. Finding it at index 2 shows that the search took in the file
        // saved by the other component.
        QCOMPARE(aac.AchaIndiceECF(QStringLiteral("SN3")), 2);
    }

    void atualizarGT()
    {
        const QString arquivo = novoArquivo();
        QVERIFY(QDir().mkpath(QFileInfo(arquivo).path()));
        TPdvAAC aac(*TSistema::GetInstance());
        preencheAAC(aac, arquivo);
        aac.SalvarArquivo();
        int gravacoes = 0;
        // Counts the actual writes, which tells an update that was skipped from one that wrote the
        // same content again.
        aac.OnDepoisGravarArquivo = [&](TPdvAAC &) { ++gravacoes; };
        // To the cent this is 1234.56, what the file already holds, so nothing is written and the
        // backup is not replaced.
        aac.AtualizarValorGT(QStringLiteral("SN1"), 1234.561);
        QCOMPARE(gravacoes, 0);
        // The previous file is kept as the backup.
        const QByteArray antes = lerAAC(arquivo);
        aac.AtualizarValorGT(QStringLiteral("SN1"), 1300);
        QCOMPARE(gravacoes, 1);
        // The backup sits beside the file with its extension changed to bak, and holds the exact
        // bytes from before the update.
        QCOMPARE(lerAAC(QFileInfo(arquivo).path() + QStringLiteral("/paf.bak")), antes);
        // The update also stamps the printer with the current time, in place of the 2024 date from
        // preencheAAC. Only the day is compared, as the exact moment cannot be known.
        QVERIFY(aac.IdentPAF.ECFsAutorizados[0].DtHrAtualizado.date() == QDate::currentDate());

        try {
            aac.AtualizarValorGT(QStringLiteral("SN9"), 1);
            QFAIL("updated an unknown printer");
        } catch (const EPdvAAC_NumSerieNaoEncontrado &e) {
            QCOMPARE(e.message(), QStringLiteral("Erro ao atualivar Valor do G.T.\n ECF: SN9 não encontrado"));
        }

        // With this off, a save no longer writes the whole list. Three printers were filled in,
        // yet after SN2 is updated the file holds SN2 alone, with 11.0.
        aac.GravarTodosECFs = false;
        aac.IdentPAF.ECFsAutorizados.New().SetLinhaDados(QStringLiteral("SN3|1|0|20240101000000|0"));
        aac.SalvarArquivo();
        aac.AtualizarValorGT(QStringLiteral("SN2"), 11);
        TPdvAAC lido(*TSistema::GetInstance());
        lido.OnGetChave = chaveDeTeste;
        lido.SetNomeArquivoAux(arquivo);
        lido.AbrirArquivo();
        QCOMPARE(lido.IdentPAF.ECFsAutorizados.Count(), 1);
        QCOMPARE(lido.IdentPAF.ECFsAutorizados[0].NumeroSerie, QStringLiteral("SN2"));
        QCOMPARE(lido.IdentPAF.ECFsAutorizados[0].ValorGT(), 11.0);
    }

    void atualizarMD5()
    {
        const QString arquivo = novoArquivo();
        QVERIFY(QDir().mkpath(QFileInfo(arquivo).path()));
        TPdvAAC aac(*TSistema::GetInstance());
        preencheAAC(aac, arquivo);
        aac.IdentPAF.OutrosArquivos.Add(QStringLiteral("outro.dll"));
        // The name is that of the main program in other letter case. Saving must match the two and
        // copy this entry's MD5 to PrincipalExe, replacing the short value given earlier. It is
        // entry 1, because outro.dll took entry 0.
        aac.IdentPAF.OutrosArquivos.New().SetNome(QStringLiteral("PDV.EXE"));
        aac.IdentPAF.OutrosArquivos[1].SetMD5(QStringLiteral("fedcba9876543210fedcba9876543210"));
        aac.SalvarArquivo();
        // The text is cut to 32 characters before it is trimmed: the two leading blanks use up two
        // places, so 30 digits remain and the last two ones are lost along with the tail.
        aac.AtualizarMD5(QStringLiteral("  aaaabbbbccccddddeeeeffff00001111 tail"));
        TPdvAAC lido(*TSistema::GetInstance());
        lido.OnGetChave = chaveDeTeste;
        lido.SetNomeArquivoAux(arquivo);
        lido.AbrirArquivo();
        QCOMPARE(lido.IdentPAF.ArquivoListaAutenticados.MD5(), QStringLiteral("AAAABBBBCCCCDDDDEEEEFFFF000011"));
        QCOMPARE(lido.IdentPAF.Paf.PrincipalExe.MD5(), QStringLiteral("FEDCBA9876543210FEDCBA9876543210"));
    }

    void nomeDoArquivo()
    {
        TPdvAAC aac(*TSistema::GetInstance());
        // Neither path is opened, so the folders need not exist. A bare name is joined to
        // PastaPrograma, while a name with a drive letter is taken as complete and keeps its
        // backslashes.
        aac.PastaPrograma = QStringLiteral("/programa");
        aac.SetNomeArquivoAux(QStringLiteral("paf.aac"));
        QCOMPARE(aac.NomeCompleto(), QStringLiteral("/programa/paf.aac"));
        aac.SetNomeArquivoAux(QStringLiteral("C:\\dados\\paf.aac"));
        QCOMPARE(aac.NomeCompleto(), QStringLiteral("C:\\dados\\paf.aac"));
    }

    // Without a key handler the installation's key is used: made once, private to its owner, never
    // written to the log.
    void chaveDaInstalacao()
    {
        // Environment variables belong to the whole process, so both are kept here and put back at
        // the end for the slots that follow.
        const QByteArray raiz = qgetenv("PDV_DATA_ROOT");
        const QByteArray ambiente = qgetenv("PDV_AAC_KEY");
        // A key in the environment goes before the stored one, so it has to be removed for the
        // installation's own key to be used.
        qunsetenv("PDV_AAC_KEY");
        // Moves the data folder into the temporary one before the first call to chaveAAC, so that
        // the key it makes is not written among the real data.
        qputenv("PDV_DATA_ROOT", m_dir.filePath(QStringLiteral("dados")).toLocal8Bit());
        const QByteArray chave = chaveAAC(*TSistema::GetInstance());
        QVERIFY(chave.size() >= 32);
        // The second call must find the stored key. A new one each time would make files saved
        // earlier unreadable.
        QCOMPARE(chaveAAC(*TSistema::GetInstance()), chave);

        const QString arquivo = novoArquivo();
        QVERIFY(QDir().mkpath(QFileInfo(arquivo).path()));
        TPdvAAC aac(*TSistema::GetInstance());
        preencheAAC(aac, arquivo);
        // preencheAAC has just set the test handler. Without this line the component would use
        // that key and the test would say nothing about the installation's.
        aac.OnGetChave = nullptr;
        aac.ArqLOG = m_dir.filePath(QStringLiteral("aac.log"));
        aac.SalvarArquivo();
        aac.AbrirArquivo();
        QCOMPARE(aac.IdentPAF.ECFsAutorizados.Count(), 2);
        // Deciphering directly with the key from chaveAAC proves which key the component used; its
        // own reading back would succeed with any key it kept using.
        QVERIFY(TPdvAAC::Decifrar(lerAAC(arquivo), chave).contains("[ECFs]"));
        const QByteArray log = lerAAC(aac.ArqLOG);
        // This shows that the log was written and read. The next check would also pass on an empty
        // array.
        QVERIFY(log.contains("AbrirArquivo"));
        QVERIFY(!log.contains(chave));

        const QString chaveArquivo = TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ChaveAAC.key");
        // Makes sure that the key checked for permissions is the one under the temporary folder
        // and not a real installation's.
        QVERIFY(chaveArquivo.startsWith(m_dir.path()));
        QCOMPARE(QFile(chaveArquivo).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        // A key given this way wins over the stored file, which still exists, and is used as it
        // stands, even though it is shorter than the 32 bytes expected of a generated one.
        qputenv("PDV_AAC_KEY", "uma chave dada");
        QCOMPARE(chaveAAC(*TSistema::GetInstance()), QByteArray("uma chave dada"));
        // qgetenv gives an empty array both for an unset variable and for an empty one, so empty
        // is put back as unset.
        if (ambiente.isEmpty())
            qunsetenv("PDV_AAC_KEY");
        else
            qputenv("PDV_AAC_KEY", ambiente);
        if (raiz.isEmpty())
            qunsetenv("PDV_DATA_ROOT");
        else
            qputenv("PDV_DATA_ROOT", raiz);
    }

    void davs()
    {
        TPdvECFDAVs d;
        QCOMPARE(d.ValorTotalAcumulado(), 0.0);
        // The entries are given out of order. Dates come first, then the trimmed number compared
        // as text: "10" goes before " 2". Compared as numbers, or as text with the blank, " 2"
        // would come first.
        const QList<QPair<QDate, QString>> dados{
            {QDate(2024, 2, 1), " 2"}, {QDate(2024, 1, 31), "9"}, {QDate(2024, 2, 1), "10"}};
        for (const auto &[dia, numero] : dados) {
            TPdvECFDAV &dav = d.New();
            dav.DtEmissao = dia.startOfDay();
            dav.Numero = numero;
            dav.Valor = 1.5;
        }
        d.Ordenar();
        QCOMPARE(d[0].Numero, QStringLiteral("9"));
        QCOMPARE(d[1].Numero, QStringLiteral("10"));
        QCOMPARE(d[2].Numero, QStringLiteral(" 2"));
        // Three entries of 1.5 each; the empty list above gives 0 instead of failing.
        QCOMPARE(d.ValorTotalAcumulado(), 4.5);
    }
};

PDV_TEST_GUILESS_MAIN(tst_pdvaac)
#include "tst_pdvaac.moc"
