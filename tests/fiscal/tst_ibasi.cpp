// The mall's sales report: the request lines a sale and a cancellation make, the reply's reading,
// and the exchange with a small client program that reads the request and answers (or not).
#include <fiscal/ecf/ibasi.h>

#include <platform/pdverror.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// The due date is the same for every parcel, so a cheque or boleto line built from one always ends
// in 20122026. Fields not set here keep the defaults of TParcelaIbasi, and the boleto row fills in
// its own afterwards.
TParcelaIbasi ibasiParcela(int forma, const char *valor)
{
    TParcelaIbasi p;
    p.FForma = forma;
    p.FNumero = 1;
    p.FValor = Currency::fromString(QString::fromLatin1(valor));
    p.FVencimento = QDate(2026, 12, 20);
    return p;
}

// Form 2 is the cheque. Bank, branch, account and number are shorter than their slots on purpose,
// so the expected line shows the zero padding: 1 becomes 001, 234 becomes 0234 and 851 becomes
// 000851.
TParcelaIbasi ibasiCheque(const char *valor, const char *conta)
{
    TParcelaIbasi p = ibasiParcela(2, valor);
    p.FBanco = QStringLiteral("1");
    p.FAgencia = QStringLiteral("234");
    p.FConta = QString::fromLatin1(conta);
    p.FCheque = 851;
    p.FNome = QStringLiteral("Maria da Silva");
    p.FInscricao = QStringLiteral("12345678909");
    return p;
}

// The sale starts without parcels, change, return or credit, and each test adds what it needs.
// Vendedor 7 shows up as 0007 under 13-00, and code 4512 goes unpadded under 11-00.
TVendaIbasi ibasiVenda(const char *total)
{
    TVendaIbasi v;
    v.FCodigo = 4512;
    v.FInscricao = QStringLiteral("12345678909");
    v.FEmissao = QDate(2026, 12, 17);
    v.FVendedor = 7;
    v.FFuncionario = QStringLiteral("Ana Vendedora");
    v.FTotal = Currency::fromString(QString::fromLatin1(total));
    return v;
}

// Gives the value of the first line with this key. The cut at 8 relies on a five-character key
// followed by the three characters of " = ". A missing key yields "<ausente>", so a row can expect
// a key to be absent and not confuse that with an empty value.
QString ibasiChave(const QStringList &linhas, const QString &chave)
{
    for (const QString &l : linhas)
        if (l.startsWith(chave + QStringLiteral(" = ")))
            return l.mid(8);
    return QStringLiteral("<ausente>");
}

} // namespace

// QTest stores data columns by meta type, so addColumn and QFETCH can only carry a TVendaIbasi
// once it is declared here, at global scope and ahead of the test class.
Q_DECLARE_METATYPE(TVendaIbasi)

class TstIbasi : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The folder shared with the client program. The request, the reply, the jar and the client's
    // own record all live here, and arquivo() resolves names against it.
    QString m_pasta;

    QString arquivo(const QString &nome) const { return QDir(m_pasta).filePath(nome); }
    // Replaces the file's whole content. Opening without Text mode keeps the \r\n and single-byte
    // accents as given, and the file is closed on return, so a client started afterwards reads it
    // complete. A failed QVERIFY leaves only this helper; the calling test carries on.
    void grava(const QString &nome, const QByteArray &texto) const
    {
        QFile f(arquivo(nome));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // A file that can't be opened reads as empty, so a check for expected content fails rather
    // than crashes when the client never ran.
    QByteArray le(const QString &nome) const
    {
        QFile f(arquivo(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        // The XXXXXX part is replaced by a unique suffix, so m_pasta has to be taken from m_dir
        // after it is created. The directory is removed along with m_dir, which must therefore
        // live as long as the tests do.
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/ibasi-XXXXXX"));
        m_pasta = m_dir->filePath(QStringLiteral("iShopp/bin"));
        QVERIFY(QDir().mkpath(m_pasta));
        // The mall's client: keeps every request it read and answers with the prepared reply,
        // renamed into place so the till never reads half a file; without one it stays silent.
        grava(QStringLiteral("cliente.py"), "import os, shutil\n"
                                            "pedido = open('ISHOPP.ENV', 'rb').read()\n"
                                            "open('recebidos', 'ab').write(pedido + b'--\\r\\n')\n"
                                            "if os.path.exists('resposta'):\n"
                                            "    shutil.copy('resposta', 'ISHOPP.tmp')\n"
                                            "    os.replace('ISHOPP.tmp', 'ISHOPP.RET')\n");
        // No test hands a path to TClienteIbasi; the folder and the command to run are set through
        // these two variables, before any test creates a client. The script opens its files by
        // relative name, so it depends on being run with this folder as its working directory.
        qputenv("PDV_IBASI_PASTA", m_pasta.toUtf8());
        qputenv("PDV_IBASI_COMANDO", QByteArrayLiteral("python3 ") + arquivo(QStringLiteral("cliente.py")).toUtf8());
    }

    // QTest runs this before each test function and again before each data row. The client appends
    // to "recebidos", so without the removal a row would also see the requests of earlier ones,
    // and a leftover "resposta" would answer tests that expect silence.
    void init()
    {
        for (const char *n : {"iShoppClient.jar", "resposta", "recebidos", "ISHOPP.RET", "ISHOPP.ENV"})
            QFile::remove(arquivo(QLatin1String(n)));
        // The jar's content doesn't matter to these tests, only that the file is there;
        // naoInstalado removes it again to get the refusal.
        grava(QStringLiteral("iShoppClient.jar"), "jar");
    }

    // The sale's lines by payment form: what goes into which key, padded as the mall reads it.
    void requisicaoVenda_data()
    {
        QTest::addColumn<TVendaIbasi>("venda");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("valor");
        // Cash goes out net of change: 100.00 less 20.00 is 80.00, written as 8000 cents in eleven
        // digits. The total under 06-00 stays at 100.00 and carries no padding.
        TVendaIbasi troco = ibasiVenda("100.00");
        troco.FTroco = Currency(20);
        troco.FParcelas << ibasiParcela(1, "100.00");
        QTest::newRow("dinheiro com troco") << troco << "07-00"
                                            << "00000008000";
        QTest::newRow("vendedor em quatro dígitos") << troco << "13-00"
                                                    << "0007";
        QTest::newRow("total sem zeros à esquerda") << troco << "06-00"
                                                    << "10000";
        // A return lowers the reported total: 150.00 less 50.00 gives 10000.
        TVendaIbasi devolucao = ibasiVenda("150.00");
        devolucao.FDevolucao = Currency(50);
        devolucao.FParcelas << ibasiParcela(4, "100.00");
        QTest::newRow("devolução tirada do total") << devolucao << "06-00"
                                                   << "10000";
        // The credit lowers the total to 120.00. Forms 5 and -4 have no key of their own and add
        // up under 07-00 as 120.00 + 0.50 = 12050 cents, while the 9.00 of form 10 is left out.
        TVendaIbasi credito = ibasiVenda("150.00");
        credito.FCredito = Currency(30);
        credito.FParcelas << ibasiParcela(5, "120.00") << ibasiParcela(-4, "0.50") << ibasiParcela(10, "9.00");
        QTest::newRow("crédito tirado do total") << credito << "06-00"
                                                 << "12000";
        QTest::newRow("outras formas somadas ao dinheiro, forma 10 não") << credito << "07-00"
                                                                         << "00000012050";
        QTest::newRow("sem cheque, sem chave de cheques") << credito << "08-00"
                                                          << "<ausente>";
        // Change that uses up the cash leaves 10.00 - 10.00 = 0, and the expected result is no
        // 07-00 line at all, not one filled with zeros.
        TVendaIbasi trocoMaior = ibasiVenda("10.00");
        trocoMaior.FTroco = Currency(10);
        trocoMaior.FParcelas << ibasiParcela(1, "10.00");
        QTest::newRow("troco igual ao valor não conta") << trocoMaior << "07-00"
                                                        << "<ausente>";
        // 0.125 is 12.5 cents, exactly halfway, so rounding to even gives 12 where rounding half
        // up would give 13. Form 3 reports under 10-00.
        TVendaIbasi meio = ibasiVenda("0.125");
        meio.FParcelas << ibasiParcela(3, "0.125");
        QTest::newRow("centavo no meio arredonda ao par") << meio << "10-00"
                                                          << "00000000012";
        // One cheque feeds two keys: 08-00 holds the sum of cheques in eleven digits, 09-00 the
        // cheque itself with its amount in ten. The name is left-aligned in 40 columns and the
        // 11-digit registration is filled with blanks to 14.
        TVendaIbasi cheque = ibasiVenda("80.00");
        cheque.FParcelas << ibasiCheque("80.00", "12345");
        QTest::newRow("cheques em onze dígitos") << cheque << "08-00"
                                                 << "00000008000";
        QTest::newRow("linha do cheque") << cheque << "09-00"
                                         << "001"
                                            "0234"
                                            "0000012345"
                                            "000851"
                                            "0000008000"
                                                + QStringLiteral("Maria da Silva").leftJustified(40)
                                                + QStringLiteral("12345678909   ") + QStringLiteral("20122026");
        // Form 7 gives an unpadded sum under 12-00 and a detail line under 14-00. There the branch
        // 123456 keeps its first four digits and the non-numeric "ABC" turns into ten zeros. The
        // name comes from the sale's FFuncionario, since this parcel has no FNome, whereas the
        // cheque line uses the parcel's name.
        TVendaIbasi boleto = ibasiVenda("55.10");
        TParcelaIbasi b = ibasiParcela(7, "55.10");
        b.FBanco = QStringLiteral("237");
        b.FAgencia = QStringLiteral("123456");
        b.FCedente = QStringLiteral("98765");
        b.FNossoNro = QStringLiteral("ABC");
        boleto.FParcelas << b;
        QTest::newRow("boletos sem zeros") << boleto << "12-00"
                                           << "5510";
        QTest::newRow("linha do boleto: agência cortada, nosso número não numérico")
            << boleto << "14-00"
            << "237"
               "1234"
               "0000098765"
               "0000000000"
               "0000005510"
                   + QStringLiteral("Ana Vendedora").leftJustified(40) + QStringLiteral("12345678909   ")
                   + QStringLiteral("20122026");
    }
    void requisicaoVenda()
    {
        QFETCH(TVendaIbasi, venda);
        QFETCH(QString, chave);
        QFETCH(QString, valor);
        // Every row also checks that the request opens with the VENDA line, whatever key the row
        // is about.
        const QStringList linhas = IbasiRequisicaoVenda(venda);
        QCOMPARE(linhas.first(), QStringLiteral("00-00 = VENDA"));
        QCOMPARE(ibasiChave(linhas, chave), valor);
    }

    void ordemDasLinhas()
    {
        TVendaIbasi v = ibasiVenda("130.00");
        // Two cheques and one cash parcel show the numbering: the suffix counts cheques from 00,
        // giving 09-00 and 09-01.
        v.FParcelas << ibasiCheque("50.00", "1") << ibasiCheque("30.00", "2") << ibasiParcela(1, "50.00");
        QStringList chaves;
        for (const QString &l : IbasiRequisicaoVenda(v))
            chaves << l.left(5);
        // The detail lines come after 13-00, not next to their sum in 08-00. Keys for forms the
        // sale doesn't use, such as 10-00 and 12-00, are absent. The extra parentheses keep the
        // macro from splitting the list at its commas.
        QCOMPARE(chaves, (QStringList{"00-00", "02-00", "03-00", "04-00", "05-00", "06-00", "07-00", "08-00", "11-00",
                                      "13-00", "09-00", "09-01"}));
        // The fixed width of a cheque line is 3 + 4 + 10 + 6 + 10 + 40 + 14 + 8 = 95 characters.
        QCOMPARE(ibasiChave(IbasiRequisicaoVenda(v), QStringLiteral("09-01")).size(), 95);
    }

    void chequeIncompleto_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::newRow("sem banco") << "banco";
        QTest::newRow("sem agência") << "agencia";
        QTest::newRow("sem conta") << "conta";
        QTest::newRow("sem número") << "numero";
    }
    void chequeIncompleto()
    {
        QFETCH(QString, campo);
        // Starts from a complete cheque and spoils one field per row, so each of the four is shown
        // to be enough for the refusal. The branch is set to blanks instead of being emptied:
        // blanks count as missing too. For the cheque number, missing means 0.
        TVendaIbasi v = ibasiVenda("80.00");
        TParcelaIbasi c = ibasiCheque("80.00", "12345");
        if (campo == QLatin1String("banco"))
            c.FBanco.clear();
        else if (campo == QLatin1String("agencia"))
            c.FAgencia = QStringLiteral("  ");
        else if (campo == QLatin1String("conta"))
            c.FConta.clear();
        else
            c.FCheque = 0;
        v.FParcelas << c;
        TClienteIbasi cliente;
        // The recorder has to exist before EnviaVenda runs, as the refusal is told through a
        // message of kind Error and an empty return value, not an exception.
        MessageRecorder rec;
        QVERIFY(v.EnviaVenda(&cliente).isEmpty());
        QCOMPARE(rec.texts(MessageKind::Error),
                 QStringList{QStringLiteral("Favor verificar as informações do cheque(Banco, Agência, Conta, Número) "
                                            "para resgistro no IShop!")});
        QVERIFY2(!QFile::exists(arquivo(QStringLiteral("ISHOPP.ENV"))), "nada foi escrito para o shopping");
    }

    void cancelamento()
    {
        TCancelaVendaIbasi c;
        c.FAutenticacao = QStringLiteral("AUT778");
        c.FInscricao = QStringLiteral("12345678909");
        c.FData = QDate(2026, 12, 17);
        c.FValor = Currency::fromString(QStringLiteral("99.90"));
        // A cancellation also opens with VENDA; what sets it apart is 03-00, where the
        // authentication goes with a minus sign in front and a sale sends 0. The amount is padded
        // here, 99.90 becoming 00000009990, unlike the 06-00 of a sale.
        QCOMPARE(IbasiRequisicaoCancelamento(c), (QStringList{"00-00 = VENDA", "03-00 = -AUT778", "04-00 = 12345678909",
                                                              "05-00 = 17122026", "06-00 = 00000009990"}));
    }

    void resposta_data()
    {
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("autenticacao");
        QTest::addColumn<QString>("detalhe");
        QTest::newRow("ok em minúsculas, autenticação da nona letra em diante")
            << QStringList{"cab", "00-01 = ok", "01-00 = 7A1B2C3D"} << "ok"
            << "7A1B2C3D"
            << "7A1B2C3D";
        QTest::newRow("erro com texto") << QStringList{"cab", "00-01 = ERRO", "00-02 = Loja não cadastrada"} << "ERRO"
                                        << ""
                                        << "Loja não cadastrada";
        QTest::newRow("linha 1 sem 00-01") << QStringList{"cab", "99-99 = OK", "01-00 = X"} << "ERRO"
                                           << ""
                                           << "";
        QTest::newRow("só a linha 1") << QStringList{"cab", "00-01 = ERRO"} << "ERRO"
                                      << ""
                                      << "";
    }
    void resposta()
    {
        QFETCH(QStringList, linhas);
        QFETCH(QString, status);
        QFETCH(QString, autenticacao);
        QFETCH(QString, detalhe);
        const MallSaleReply r = IbasiRespostaVenda(linhas);
        QCOMPARE(r.Status, status);
        QCOMPARE(r.Autenticacao, autenticacao);
        QCOMPARE(r.Detalhe, detalhe);
    }

    // Through the client program: the request it read, the code it gave, the files left behind.
    void vendaAutenticada()
    {
        // The reply has to be in place before EnviaVenda, because the client looks for it just
        // once, right after reading the request.
        grava(QStringLiteral("resposta"), "00-00 = VENDA\r\n00-01 = ok\r\n01-00 = 7A1B2C3D\r\n");
        TClienteIbasi cliente;
        TVendaIbasi v = ibasiVenda("100.00");
        v.FFuncionario = QStringLiteral("João");
        v.FTroco = Currency(20);
        v.FParcelas << ibasiParcela(1, "100.00");
        MessageRecorder rec;
        const QString autenticacao = v.EnviaVenda(&cliente);
        QCOMPARE(autenticacao, QStringLiteral("7A1B2C3D"));
        QCOMPARE(rec.texts(), QStringList());
        // The request file is gone by now, so the client's copy is compared. The single "--" at
        // the end, added by the client, shows that exactly one request was sent. "João" must
        // arrive with ã as the single byte E3, not as UTF-8.
        QCOMPARE(
            le(QStringLiteral("recebidos")),
            QByteArray("00-00 = VENDA\r\n02-00 = Jo\xe3o\r\n03-00 = 0\r\n04-00 = 12345678909\r\n05-00 = 17122026\r\n"
                       "06-00 = 10000\r\n07-00 = 00000008000\r\n11-00 = 4512\r\n13-00 = 0007\r\n--\r\n"));
        QVERIFY(!QFile::exists(arquivo(QStringLiteral("ISHOPP.ENV"))));
        QVERIFY(!QFile::exists(arquivo(QStringLiteral("ISHOPP.RET"))));
    }

    void vendaRecusada_data()
    {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("erro do shopping") << QByteArray("x\r\n00-01 = ERRO\r\n00-02 = Loja n\xe3o cadastrada\r\n")
                                          << "Erro ao enviar atenticação para a IBASI!\rLoja não cadastrada";
        // A reply without a status line and no reply at all lead to the same fallback text, as
        // neither has an error text to show.
        QTest::newRow("resposta sem status")
            << QByteArray("x\r\n")
            << "Erro ao enviar atenticação para a IBASI!\rNão foi possível retornar o erro, favor "
               "entrar em contato com a IBASI!";
        QTest::newRow("sem resposta em dez segundos")
            << QByteArray()
            << "Erro ao enviar atenticação para a IBASI!\rNão foi possível retornar o erro, favor entrar "
               "em contato com a IBASI!";
    }
    void vendaRecusada()
    {
        QFETCH(QByteArray, resposta);
        QFETCH(QString, mensagem);
        // An empty column means silence, so no file is written: the client tests only whether
        // "resposta" exists and would pass on an empty one as a reply.
        if (!resposta.isEmpty())
            grava(QStringLiteral("resposta"), resposta);
        TClienteIbasi cliente;
        TVendaIbasi v = ibasiVenda("10.00");
        v.FParcelas << ibasiParcela(4, "10.00");
        MessageRecorder rec;
        QElapsedTimer relogio;
        relogio.start();
        const QString autenticacao = v.EnviaVenda(&cliente);
        QVERIFY(autenticacao.isEmpty());
        // A refusal by the mall is a message of kind Information, whereas an incomplete cheque
        // gives an Error. In both cases EnviaVenda returns an empty string.
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{mensagem});
        // Only the silent row has to wait out the full time; the bound sits half a second below
        // ten seconds to allow for timer tolerance.
        if (resposta.isEmpty())
            QVERIFY2(relogio.elapsed() >= 9500, "esperou os dez segundos");
        QVERIFY(!QFile::exists(arquivo(QStringLiteral("ISHOPP.ENV"))));
    }

    void naoInstalado()
    {
        QFile::remove(arquivo(QStringLiteral("iShoppClient.jar")));
        TClienteIbasi cliente;
        MessageRecorder rec;
        TVendaIbasi v = ibasiVenda("10.00");
        QVERIFY(v.EnviaVenda(&cliente).isEmpty());
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Programa iShoppClient.jar não está instalado!")});
        QString erro;
        // The same condition reaches the caller in two ways: a sale shows a message and returns
        // empty, a cancellation throws PdvError. If nothing were thrown, erro would stay empty and
        // the comparison below would fail.
        try {
            cliente.EnviaCancelamento(TCancelaVendaIbasi());
        } catch (const PdvError &e) {
            erro = e.message();
        }
        QCOMPARE(erro, QStringLiteral("Programa iShoppClient.jar não está instalado!"));
        // The client creates "recebidos" as soon as it has read a request, so its absence shows
        // that no request was read by it.
        QVERIFY(!QFile::exists(arquivo(QStringLiteral("recebidos"))));
    }

    // The cancellation raises the mall's line 2 as it stands (the mall writes its code page).
    void cancelaNoCliente_data()
    {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("erro");
        // An empty expected error means that no exception is thrown. "Ok" in mixed case is
        // accepted as well.
        QTest::newRow("aceita") << QByteArray("x\r\n00-01 = Ok\r\n") << "";
        QTest::newRow("recusada: a linha 2 inteira")
            << QByteArray("x\r\n00-01 = ERRO\r\n00-02 = Venda n\xe3o encontrada\r\n") << "00-02 = Venda não encontrada";
        QTest::newRow("linha 1 sem 00-01: o seu valor")
            << QByteArray("x\r\n99-00 = Falha interna\r\n") << "Falha interna";
    }
    void cancelaNoCliente()
    {
        QFETCH(QByteArray, resposta);
        QFETCH(QString, erro);
        grava(QStringLiteral("resposta"), resposta);
        TClienteIbasi cliente;
        TCancelaVendaIbasi c;
        c.FAutenticacao = QStringLiteral("7A1B2C3D");
        c.FData = QDate(2026, 12, 17);
        c.FValor = Currency(10);
        QString obtido;
        try {
            cliente.EnviaCancelamento(c);
        } catch (const PdvError &e) {
            obtido = e.message();
        }
        QCOMPARE(obtido, erro);
        // Checked for refused cancellations too, so an error in obtido is known to come from an
        // exchange that took place. Both exchange files must be gone even when the call ends in an
        // exception.
        QVERIFY(le(QStringLiteral("recebidos")).contains("03-00 = -7A1B2C3D\r\n"));
        QVERIFY(!QFile::exists(arquivo(QStringLiteral("ISHOPP.RET"))));
        QVERIFY(!QFile::exists(arquivo(QStringLiteral("ISHOPP.ENV"))));
    }

    void cancelaSemResposta()
    {
        TClienteIbasi cliente;
        // Shortens the wait for a reply and has to be set before the call. init() removed
        // "resposta", so the client reads the request and stays silent; the cancellation then
        // throws its own text, not the fallback used for sales.
        cliente.IntervaloMs = 100;
        QString obtido;
        try {
            cliente.EnviaCancelamento(TCancelaVendaIbasi());
        } catch (const PdvError &e) {
            obtido = e.message();
        }
        QCOMPARE(obtido, QStringLiteral("Erro ao cancelar a venda no shopping, favor verificar com a Ibasi!"));
    }
};

// The class has Q_OBJECT in a .cpp file, so the generated tst_ibasi.moc must be included after its
// definition.
PDV_TEST_MAIN(TstIbasi)
#include "tst_ibasi.moc"
