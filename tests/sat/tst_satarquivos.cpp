/*
 * Checks where TPdvSAT puts its receipt files, how it names them, how it splits a batch file into
 * receipts and how it mails one. Folders come from the settings in ConfigArquivos together with
 * the issuer's CNPJ and the issue date, and an event handler may replace the result. Mail is
 * checked twice, with a recorder standing in for the sender and with the SMTP sender talking to a
 * local server. The test class owns one temporary root, and initTestCase points the data folder
 * into it before the other tests run.
 */
#include "cfeteste.h"

#include <platform/mail/pdvmailsmtp.h>
#include <sat/pdvsat.h>

#include <core/check.h>
#include <core/sistema.h>
#include <platform/pdverror.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/stubserver.h>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

namespace {

// Punctuated on purpose: the folders and the event must get the 14 digits alone, 11222333000181.
const QString cnpjPontuado = QStringLiteral("11.222.333/0001-81");
const QString chaveLote = QStringLiteral("35240511222333000181599000040190000011234561");

// The program moves one issuer's files elsewhere.
class EventosPasta : public TPdvSATEventos {
public:
    QString cnpjVisto;
    QDateTime dataVista;
    QString desvio;
    // APath arrives holding the folder already worked out. Left untouched it stands; assigning to
    // it moves the file.
    void CalcPath(QString &APath, const QString &CNPJ, const QDateTime &Data) override
    {
        cnpjVisto = CNPJ;
        dataVista = Data;
        if (!desvio.isEmpty())
            APath = desvio;
    }
};

// What the mail sender was asked to send.
class MailGravado : public TPdvMail {
public:
    // An attachment given by path is recorded as the path alone and the file is not opened, so it
    // need not exist. Content given as bytes goes to anexos with its name.
    QStringList para, copias, arquivos;
    QString assunto, corpo, corpoTexto;
    QList<QPair<QString, QByteArray>> anexos;
    int enviados = 0;
    // Empties everything but enviados, which counts sends over the whole life of the object.
    // Whatever is found after a second send was therefore added after the last Clear.
    void Clear() override
    {
        para.clear();
        copias.clear();
        arquivos.clear();
        anexos.clear();
        assunto.clear();
        corpo.clear();
        corpoTexto.clear();
    }
    void AddAddress(const QString &AEmail) override { para << AEmail; }
    void AddCC(const QString &AEmail) override { copias << AEmail; }
    void SetSubject(const QString &ASubject) override { assunto = ASubject; }
    void SetBody(const QString &ABody) override { corpo = ABody; }
    void SetAltBody(const QString &AAltBody) override { corpoTexto = AAltBody; }
    void AddAttachment(const QByteArray &AConteudo, const QString &ANome) override { anexos.append({ANome, AConteudo}); }
    void AddAttachmentFile(const QString &AArquivo) override { arquivos << AArquivo; }
    void Send() override { ++enviados; }
};

QByteArray leArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    // A file that cannot be opened reads as empty, so a comparison with a receipt's XML fails
    // instead of passing by accident.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Returns void because QVERIFY leaves the function with a plain return when it fails. The file is
// closed, and so flushed, when f goes out of scope.
void gravaArquivo(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

// Builds a small receipt on a single line, so a line break found in it later must have come from
// the batch around it. The number is padded to six digits, 2 becoming 000002, and the fixed date
// puts it under the year 2024.
QByteArray cfeEmitido(const QString &id, int nCFe)
{
    return QStringLiteral("<CFe><infCFe Id=\"CFe%1\" versao=\"0.07\" versaoDadosEnt=\"0.07\" versaoSB=\"010000\"><ide><cUF>35</cUF>"
                          "<nCFe>%2</nCFe><dEmi>20240517</dEmi><hEmi>101500</hEmi></ide><emit><CNPJ>11222333000181</CNPJ>"
                          "<xNome>LOJA</xNome></emit></infCFe></CFe>")
        .arg(id)
        .arg(nCFe, 6, 10, QLatin1Char('0'))
        .toLatin1();
}

} // namespace

class TstSatArquivos : public QObject {
    Q_OBJECT

    QTemporaryDir m_raiz{TestSupport::tempRoot() + QStringLiteral("/satarquivos-XXXXXX")};
    // Not created here: the tests count on the code under test to make the folders it needs.
    QString base() const { return m_raiz.filePath(QStringLiteral("base")); }

private slots:
    void initTestCase() { qputenv("PDV_DATA_ROOT", m_raiz.filePath(QStringLiteral("dados/")).toUtf8()); }

    // Levels come in the order CNPJ, model, year, month, day, and every expected path ends in a
    // slash.
    void pastas_data()
    {
        QTest::addColumn<bool>("cnpj");
        QTest::addColumn<bool>("modelo");
        QTest::addColumn<bool>("ano");
        QTest::addColumn<bool>("mes");
        QTest::addColumn<bool>("dia");
        QTest::addColumn<QString>("cnpjDoc");
        QTest::addColumn<QString>("cnpjConfig");
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("esperada");
        const QString b = QStringLiteral("/base");
        QTest::newRow("nada separado") << false << false << false << false << false << cnpjPontuado << "" << b << "/base/";
        // Without a year level the month carries the year, 202405; with one, as in the next row,
        // it splits into 2024/05.
        QTest::newRow("mês sem ano") << true << false << false << true << false << cnpjPontuado << "" << b
                                     << "/base/11222333000181/202405/";
        QTest::newRow("mês com ano") << true << false << true << true << false << cnpjPontuado << "" << b
                                     << "/base/11222333000181/2024/05/";
        QTest::newRow("dia") << true << false << true << true << true << cnpjPontuado << "" << b
                             << "/base/11222333000181/2024/05/17/";
        QTest::newRow("dia sem ano") << false << false << false << true << true << cnpjPontuado << "" << b << "/base/202405/17/";
        QTest::newRow("só o ano") << false << false << true << false << false << cnpjPontuado << "" << b << "/base/2024/";
        QTest::newRow("modelo") << true << true << false << false << false << cnpjPontuado << "" << b
                                << "/base/11222333000181/CFe/";
        // The document's CNPJ is empty, so the one in Config.emit_CNPJ is used. When both are
        // empty, as in the next row, that level is left out instead of becoming an empty folder
        // name.
        QTest::newRow("CNPJ das configurações") << true << false << false << false << false << "" << "11222333000181" << b
                                                << "/base/11222333000181/";
        QTest::newRow("sem CNPJ em lugar nenhum") << true << false << false << true << false << "" << "" << b << "/base/202405/";
        // A delimiter already at the end of the folder is not doubled. The backslash in the next
        // row counts as one as well, on whatever system the test runs.
        QTest::newRow("delimitador final") << false << false << false << true << false << cnpjPontuado << "" << "/base/"
                                           << "/base/202405/";
        QTest::newRow("delimitador do Windows") << false << false << false << true << false << cnpjPontuado << ""
                                                << "C:\\SAT\\" << "C:\\SAT\\202405/";
    }
    void pastas()
    {
        QFETCH(bool, cnpj);
        QFETCH(bool, modelo);
        QFETCH(bool, ano);
        QFETCH(bool, mes);
        QFETCH(bool, dia);
        QFETCH(QString, cnpjDoc);
        QFETCH(QString, cnpjConfig);
        QFETCH(QString, pasta);
        QFETCH(QString, esperada);
        TPdvSAT sat;
        sat.Config.emit_CNPJ = cnpjConfig;
        TPdvSATConfigArquivos &c = sat.ConfigArquivos;
        c.SepararPorCNPJ = cnpj;
        c.SepararPorModelo = modelo;
        c.SepararPorAno = ano;
        // The setters are tied: turning the day on turns the month on, and turning the month off
        // turns the day off. Setting the month first and the day second keeps each row's values,
        // since no row asks for a day without a month.
        c.SetSepararPorMes(mes);
        c.SetSepararPorDia(dia);
        // The time is one minute before midnight, and the file must still go under day 17.
        QCOMPARE(c.CalcPath(pasta, cnpjDoc, QDateTime(QDate(2024, 5, 17), QTime(23, 59))), esperada);
    }

    void configuracoes()
    {
        const QString dados = TSistema::GetInstance()->GetPathData();
        // The second argument is the data folder, from which the default folders below are built.
        TPdvSAT sat(nullptr, dados);
        TPdvSATConfigArquivos &c = sat.ConfigArquivos;
        QCOMPARE(c.Name(), QStringLiteral("PdvSATConfigArquivos"));
        QCOMPARE(c.PrefixoArqCFe, QStringLiteral("AD"));
        QCOMPARE(c.PrefixoArqCFeCanc, QStringLiteral("ADC"));
        QVERIFY(!c.SalvarCFe && !c.SalvarCFeCanc && !c.SalvarEnvio && !c.SepararPorAno && !c.SepararPorMes());
        try {
            // The constructor should throw. If it returns, QFAIL ends the test before the catch is
            // reached.
            TPdvSATConfigArquivos semDono(nullptr);
            QFAIL("no owner accepted");
        } catch (const EPdvSATErro &e) {
            QCOMPARE(e.message(), QStringLiteral("Dono de TPdvSATConfig deve ser TPdvSAT"));
        }

        c.SetSepararPorDia(true);
        QVERIFY(c.SepararPorMes());
        c.SetSepararPorMes(false);
        QVERIFY(!c.SepararPorDia());

        // Empty folders read as the data folder's and keep that; a SAT given no data folder
        // refuses them instead of writing beside wherever the program started.
        QVERIFY(dados.startsWith(m_raiz.path()));
        TPdvSAT semPasta;
        QVERIFY_THROWS_EXCEPTION(ServicoAusente, semPasta.ConfigArquivos.PastaCFeVenda());
        // Each kind of file has its own default subfolder, used as long as no folder has been set.
        QCOMPARE(c.PastaCFeVenda(), dados + QStringLiteral("Vendas"));
        QCOMPARE(c.PastaCFeCancelamento(), dados + QStringLiteral("Cancelamentos"));
        QCOMPARE(c.PastaEnvio(), dados + QStringLiteral("Enviado"));
        // Outer spaces and trailing delimiters of both kinds are cut, leaving /tmp/envio.
        c.SetPastaEnvio(QStringLiteral("  /tmp/envio\\/ "));
        QCOMPARE(c.PastaEnvio(), QStringLiteral("/tmp/envio"));
        c.SetPastaCFeVenda(QStringLiteral("/tmp/vendas"));
        c.SepararPorAno = true;
        c.SalvarEnvio = true;
        // Clear is partial: it turns SalvarEnvio off and brings the sales folder back to its
        // default, but keeps SepararPorAno and the folder set for PastaEnvio.
        c.Clear();
        QVERIFY(c.SepararPorAno);
        QCOMPARE(c.PastaEnvio(), QStringLiteral("/tmp/envio"));
        QCOMPARE(c.PastaCFeVenda(), dados + QStringLiteral("Vendas"));
        QVERIFY(!c.SalvarEnvio);
    }

    void nomes()
    {
        // Declared before sat, which calls it while working out names, so it is destroyed after
        // it.
        EventosPasta ev;
        TPdvSAT sat(&ev);
        TPdvSATConfigArquivos &c = sat.ConfigArquivos;
        c.SepararPorCNPJ = true;
        c.SetSepararPorMes(true);
        sat.CFe.Emit.CNPJ = cnpjPontuado;
        sat.CFe.ide.SetdEmi(QDate(2024, 5, 17));
        sat.CFe.infCFe.ID = chaveLote;
        const QString pasta = base() + QStringLiteral("/11222333000181/202405/");
        QCOMPARE(sat.CalcCFeNomeArq(base()), pasta + QStringLiteral("AD") + chaveLote + QStringLiteral(".xml"));
        // Asking for the name also creates the folder, so a caller can write there at once.
        QVERIFY(QFileInfo(pasta).isDir());
        QCOMPARE(ev.cnpjVisto, QStringLiteral("11222333000181"));
        QCOMPARE(ev.dataVista.date(), QDate(2024, 5, 17));
        // An empty name means prefix plus key, and the suffix goes between that and the extension.
        // A name given by the caller, as in the next call, replaces both prefix and key: X, -env
        // and .txt give X-env.txt.
        QCOMPARE(sat.CalcCFeNomeArq(base() + QStringLiteral("/"), QString(), QStringLiteral("-teste")),
                 pasta + QStringLiteral("AD") + chaveLote + QStringLiteral("-teste.xml"));
        QCOMPARE(sat.CalcCFeNomeArq(base(), QStringLiteral("X"), QStringLiteral("-env"), QStringLiteral(".txt")),
                 pasta + QStringLiteral("X-env.txt"));

        // A key that would climb out of its folder keeps only its letters and digits.
        sat.CFe.infCFe.ID = QStringLiteral("../../etc/passwd");
        // Dots and slashes are dropped, so ../../etc/passwd becomes etcpasswd and the file stays
        // in the issuer's folder.
        const QString nome = sat.CalcCFeNomeArq(base());
        QCOMPARE(nome, pasta + QStringLiteral("ADetcpasswd.xml"));

        // A cancellation without its own key is named after the sale's.
        sat.CFeCanc.Emit.CNPJ = cnpjPontuado;
        sat.CFeCanc.ide.SetdEmi(QDate(2024, 5, 17));
        // The leading CFe is not part of the file name: what follows ADC is the bare key. Once
        // infCFe.ID is set, it takes over from chCanc.
        sat.CFeCanc.infCFe.chCanc = QStringLiteral("CFe") + chaveLote;
        QCOMPARE(sat.CalcCFeCancNomeArq(base()), pasta + QStringLiteral("ADC") + chaveLote + QStringLiteral(".xml"));
        sat.CFeCanc.infCFe.ID = QStringLiteral("999");
        QCOMPARE(sat.CalcCFeCancNomeArq(base()), pasta + QStringLiteral("ADC999.xml"));

        // Without a date the file goes under today's month; the program may move it.
        sat.CFe.ide.ClearEmissao();
        QVERIFY(sat.CalcCFeNomeArq(base()).startsWith(base() + QStringLiteral("/11222333000181/")
                                                      + QDate::currentDate().toString(QStringLiteral("yyyyMM/"))));
        // The event's folder replaces the calculated one completely, with no CNPJ or month added.
        // It has no final slash, yet the name is joined properly and the folder is created.
        ev.desvio = base() + QStringLiteral("/outra");
        QCOMPARE(sat.CalcCFeNomeArq(base(), QStringLiteral("N")), base() + QStringLiteral("/outra/N.xml"));
        QVERIFY(QFileInfo(base() + QStringLiteral("/outra")).isDir());
    }

    void lotes_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<bool>("resultado");
        QTest::addColumn<int>("vendas");
        QTest::addColumn<int>("cancelamentos");
        // Position 40 of the key, counted from zero, holds a 4. Putting 2 or 3 there gives three
        // different keys of the same length, and so three different files.
        const QByteArray a = cfeEmitido(chaveLote, 1), b = cfeEmitido(QString(chaveLote).replace(40, 1, QLatin1Char('2')), 2),
                         c = cfeEmitido(QString(chaveLote).replace(40, 1, QLatin1Char('3')), 3);
        QTest::newRow("três separados por linhas em branco")
            << QByteArray("<?xml version=\"1.0\"?>\r\n<LoteCFe>\r\n" + a + "\r\n\r\n\r\n" + b + "\n\n" + c + "\r\n</LoteCFe>\r\n")
            << true << 3 << 0;
        // A receipt that is opened but not closed is dropped without failing the batch, and the
        // complete one before it still counts.
        QTest::newRow("fragmento final sem fechamento") << QByteArray("<LoteCFe>" + a + "\r\n<CFe><infCFe Id=\"CFe1\"></LoteCFe>")
                                                        << true << 1 << 0;
        // The opening tag alone makes the result true, but with no closing tag nothing is taken
        // from the batch, not even the complete receipt inside. The next two rows have no opening
        // tag and give false.
        QTest::newRow("só a abertura") << QByteArray("<LoteCFe>" + a) << true << 0 << 0;
        QTest::newRow("só o fechamento") << QByteArray(a + "</LoteCFe>") << false << 0 << 0;
        QTest::newRow("sem lote") << a << false << 0 << 0;
        // The second cancellation has an empty Id, no date and no issuer, so its name must come
        // from chCanc and its year from the clock.
        QTest::newRow("cancelamentos")
            << QByteArray("<LoteCFeCanc><CFeCanc><infCFe Id=\"CFe" + chaveLote.toLatin1() + "\" chCanc=\"CFe1\"><ide><dEmi>20240517</dEmi></ide>"
                          "<emit><CNPJ>11222333000181</CNPJ></emit></infCFe></CFeCanc>\r\n\r\n<CFeCanc><infCFe Id=\"\" chCanc=\"CFe77\">"
                          "</infCFe></CFeCanc></LoteCFeCanc>")
            << true << 0 << 2;
    }
    void lotes()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(bool, resultado);
        QFETCH(int, vendas);
        QFETCH(int, cancelamentos);
        TPdvSAT sat;
        sat.ConfigArquivos.SetPastaCFeVenda(base() + QStringLiteral("/lote/vendas"));
        sat.ConfigArquivos.SetPastaCFeCancelamento(base() + QStringLiteral("/lote/canc"));
        // Year is the one level switched on here, which gives the 2024 folder in the paths checked
        // below.
        sat.ConfigArquivos.SepararPorAno = true;
        // Something from before the read. Count must match the file alone afterwards, also in the
        // rows that expect 0 or a result of false.
        sat.LoteCFe.New();
        const QString arquivo = m_raiz.filePath(QStringLiteral("lote.xml"));
        gravaArquivo(arquivo, conteudo);
        // With true as second argument the receipts read are saved as well, which the checks on
        // the folders rely on.
        QCOMPARE(sat.LerLoteCFe(arquivo, true), resultado);
        QCOMPARE(sat.LoteCFe.Count(), vendas);
        QCOMPARE(sat.LoteCFeCanc.Count(), cancelamentos);
        for (int i = 0; i < vendas; ++i) {
            const TCFe &cfe = *sat.LoteCFe.Items(i);
            // The batch keeps the order of the file: the receipts are numbered 1, 2, 3 and sit at
            // 0, 1, 2.
            QCOMPARE(cfe.ide.nCFe, i + 1);
            const QByteArray xml = QByteArray(cfe.XMLOriginal());
            QVERIFY(xml.startsWith("<CFe>") && xml.endsWith("</CFe>"));
            // The blank lines between receipts belong to the batch and must not end up in the text
            // of one.
            QVERIFY(!xml.contains('\n'));
            const QString salvo = base() + QStringLiteral("/lote/vendas/2024/AD") + cfe.infCFe.ID + QStringLiteral(".xml");
            // The saved file holds exactly the bytes kept in XMLOriginal, with nothing added or
            // formatted anew.
            QCOMPARE(leArquivo(salvo), xml);
        }
        if (cancelamentos) {
            QVERIFY(QFileInfo::exists(base() + QStringLiteral("/lote/canc/2024/ADC") + chaveLote + QStringLiteral(".xml")));
            // The second has no date nor ID: today's year, named after its chCanc.
            QVERIFY(QFileInfo::exists(base() + QStringLiteral("/lote/canc/") + QString::number(QDate::currentDate().year())
                                      + QStringLiteral("/ADC77.xml")));
            // After the read, sat.CFeCanc holds the last cancellation of the batch.
            QCOMPARE(sat.CFeCanc.infCFe.chCanc, QStringLiteral("CFe77"));
        }
    }

    void loteAusente()
    {
        TPdvSAT sat;
        // A file that is not there raises an error; false is the answer for a file that can be
        // read but has no batch opening.
        QVERIFY_THROWS_EXCEPTION(PdvError, sat.LerLoteCFe(m_raiz.filePath(QStringLiteral("nao-existe.xml"))));
    }

    void email()
    {
        TPdvSAT sat;
        try {
            // MAIL has not been set yet, so this must fail with its own message instead of using a
            // null sender.
            sat.EnviarEmail(QStringLiteral("cliente@example.com"), QStringLiteral("CF-e"), QStringLiteral("oi"));
            QFAIL("sent without a mail sender");
        } catch (const EPdvSATErro &e) {
            QCOMPARE(e.message(), QStringLiteral("Componente PdvMail não associado"));
        }

        MailGravado mail;
        sat.MAIL = &mail;
        CfeTeste::venda(sat.CFe);
        CfeTeste::emitido(sat.CFe);
        sat.CFe.infCFe.ID = chaveLote;
        // Changing the prefix for saved files does not affect the attachment, which is still named
        // with AD.
        sat.ConfigArquivos.PrefixoArqCFe = QStringLiteral("XX");
        // No XML exists at this point. EnviarEmail has to generate it, and the attachment must
        // then equal what XMLOriginal holds.
        QVERIFY(sat.CFe.XMLOriginal().isEmpty());
        sat.EnviarEmail(QStringLiteral("cliente@example.com"), QStringLiteral("Seu cupom"),
                        QStringLiteral("<p>Obrigado pela <b>compra</b>!</p>"), QStringList{QStringLiteral("gerente@example.com")},
                        QStringList{QStringLiteral("/tmp/extrato.pdf")});
        QCOMPARE(mail.enviados, 1);
        QCOMPARE(mail.para, QStringList{QStringLiteral("cliente@example.com")});
        QCOMPARE(mail.copias, QStringList{QStringLiteral("gerente@example.com")});
        QCOMPARE(mail.assunto, QStringLiteral("Seu cupom"));
        QCOMPARE(mail.corpo, QStringLiteral("<p>Obrigado pela <b>compra</b>!</p>"));
        // The plain text body is derived from the HTML one by removing the tags.
        QCOMPARE(mail.corpoTexto, QStringLiteral("Obrigado pela compra!"));
        QCOMPARE(mail.arquivos, QStringList{QStringLiteral("/tmp/extrato.pdf")});
        QCOMPARE(mail.anexos.size(), 1);
        QCOMPARE(mail.anexos.at(0).first, QStringLiteral("AD") + chaveLote + QStringLiteral(".xml"));
        QVERIFY(!sat.CFe.XMLOriginal().isEmpty());
        QCOMPARE(mail.anexos.at(0).second, sat.CFe.XMLOriginal());
        QVERIFY(CfeTeste::bemFormado(mail.anexos.at(0).second));

        // The general form: a given stream under the given name, no body when none is given.
        QByteArray conteudo("abc");
        // QBuffer works directly on conteudo, so conteudo has to outlive it.
        QBuffer fluxo(&conteudo);
        fluxo.open(QIODevice::ReadOnly);
        sat.EnviarEmail(QStringLiteral("a@example.com"), QStringLiteral("s"), QStringLiteral("nota.xml"), QString(), {}, {}, &fluxo);
        // One attachment after two sends shows that EnviarEmail clears the sender before filling
        // it. The empty copias below shows the same, since the first message had a copy.
        QCOMPARE(mail.anexos.size(), 1);
        QCOMPARE(mail.anexos.at(0), qMakePair(QStringLiteral("nota.xml"), QByteArray("abc")));
        QVERIFY(mail.corpo.isEmpty() && mail.copias.isEmpty());
    }

    // A mail server on the loopback that takes every message: what the sender writes is what it records.
    void emailPorSMTP()
    {
        StubServer smtp(StubServer::Mode::TcpLines);
        smtp.setGreeting("220 localhost ESMTP\r\n");
        // Every line the client sends is recorded as one request, so the limit has to leave room
        // for a whole message with its base64 lines.
        smtp.setMaxRequests(100000);
        // Shared because the handler is stored as a copy and must remember between lines whether
        // the message text has begun.
        auto emDados = std::make_shared<bool>(false);
        smtp.setLineHandler([emDados](const QByteArray &linha) -> QByteArray {
            if (*emDados) {
                // A line with a single dot ends the message in SMTP. The lines before it get no
                // reply, as the client expects none until then.
                if (linha == ".") {
                    *emDados = false;
                    return "250 OK queued\r\n";
                }
                return {};
            }
            // Commands are told apart by their first four letters in any case. The greeting, MAIL
            // and RCPT all get the plain 250 below, which offers no extensions.
            const QByteArray verbo = linha.left(4).toUpper();
            if (verbo == "DATA") {
                *emDados = true;
                return "354 go ahead\r\n";
            }
            if (verbo == "QUIT")
                return "221 bye\r\n";
            return "250 OK\r\n";
        });
        QVERIFY2(smtp.start(), qPrintable(smtp.errorString()));

        TPdvSAT sat;
        TPdvMailSMTP mail;
        mail.Host = QStringLiteral("127.0.0.1");
        // Read after start, when the server is already listening on its port.
        mail.Port = smtp.port();
        mail.From = QStringLiteral("loja@example.com");
        mail.FromName = QStringLiteral("Loja Ação");
        mail.SetTLS = false;
        sat.MAIL = &mail;
        CfeTeste::venda(sat.CFe);
        CfeTeste::emitido(sat.CFe);
        sat.CFe.infCFe.ID = chaveLote;
        sat.EnviarEmail(QStringLiteral("cliente@example.com"), QStringLiteral("Cupom fiscal nº 11"),
                        QStringLiteral("<p>Obrigado!</p>"), QStringList{QStringLiteral("gerente@example.com")});

        QStringList linhas;
        // From here each entry of linhas is one line as the client sent it, commands and message
        // text alike.
        for (const StubServer::Request &r : smtp.requests())
            linhas << QString::fromUtf8(r.body);
        QVERIFY(linhas.contains(QStringLiteral("MAIL FROM:<loja@example.com>")));
        QVERIFY(linhas.contains(QStringLiteral("RCPT TO:<cliente@example.com>")));
        // The copy needs a RCPT of its own besides the Cc header: the server delivers by the
        // envelope, not by the headers.
        QVERIFY(linhas.contains(QStringLiteral("RCPT TO:<gerente@example.com>")));
        QVERIFY(linhas.contains(QStringLiteral("To: cliente@example.com")));
        QVERIFY(linhas.contains(QStringLiteral("Cc: gerente@example.com")));
        // The subject has a character outside ASCII, so the header carries it as an encoded word:
        // the UTF-8 bytes in base64 between the charset marks.
        QVERIFY(linhas.contains(QStringLiteral("Subject: =?UTF-8?B?") + QString::fromLatin1(QStringLiteral("Cupom fiscal nº 11").toUtf8().toBase64())
                                + QStringLiteral("?=")));
        // The header of the attachment is the starting point for finding its content. The pattern
        // is anchored at both ends, so the file name must match exactly.
        const qsizetype anexo = linhas.indexOf(QRegularExpression(QStringLiteral("^Content-Disposition: attachment; filename=\"AD%1\\.xml\"$").arg(chaveLote)));
        QVERIFY2(anexo > 0, qPrintable(linhas.join(QLatin1Char('\n'))));
        qsizetype i = anexo;
        // Passes over the remaining headers of this part; the first empty line separates them from
        // the content.
        while (i < linhas.size() && !linhas.at(i).isEmpty())
            ++i;
        QByteArray base64;
        // The first ++i steps over that empty line. Lines are then joined up to the next boundary,
        // which starts with two hyphens, characters that standard base64 does not use.
        for (++i; i < linhas.size() && !linhas.at(i).startsWith(QStringLiteral("--")); ++i)
            base64 += linhas.at(i).toLatin1();
        QCOMPARE(QByteArray::fromBase64(base64), sat.CFe.XMLOriginal());
        // The message carries the body twice, as plain text without tags and as HTML.
        QVERIFY(linhas.contains(QStringLiteral("Obrigado!")));
        QVERIFY(linhas.contains(QStringLiteral("<p>Obrigado!</p>")));
        smtp.stop();

        // Refused before anything is sent; a server that is not there is the sender's failure.
        mail.Password = QStringLiteral("segredo");
        QVERIFY_THROWS_EXCEPTION(PdvError, sat.EnviarEmail(QStringLiteral("c@example.com"), QStringLiteral("s"), QString()));
        // Removed so that the next failure is due to the subject and not to the password.
        mail.Password.clear();
        // A line break in the subject would end that header and begin another, here a Bcc, so the
        // call must throw.
        QVERIFY_THROWS_EXCEPTION(PdvError, sat.EnviarEmail(QStringLiteral("c@example.com"), QStringLiteral("s\r\nBcc: x@example.com"),
                                                           QString()));
        // Limits how long the test can wait for the stopped server, whose port is still set in
        // mail.
        mail.TimeoutSegundos = 5;
        try {
            sat.EnviarEmail(QStringLiteral("c@example.com"), QStringLiteral("s"), QString());
            QFAIL("sent to a server that is gone");
        } catch (const PdvError &e) {
            // Just the start of the message is fixed; what follows describes the failure and may
            // differ between systems.
            QVERIFY2(e.message().startsWith(QStringLiteral("E-mail não enviado: ")), qPrintable(e.message()));
        }
    }
};

PDV_TEST_GUILESS_MAIN(TstSatArquivos)
#include "tst_satarquivos.moc"
