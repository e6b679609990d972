/*
 * Drives TPdvSAT through the emulator's libraries and checks its replies, errors, log, files and
 * the state it keeps. In the device tests, instala copies an emulator library into a new data
 * root, prepara binds the component to it, and the commands then run against that library. What
 * the device was asked and what it holds is read back through SatEmuladorEstado, while Eventos
 * records what the component reports to its host and can supply replies itself. The component must
 * have a model and a library before Inicializar, and commands come after that. The reply parser,
 * the code descriptions, the library name rules and the schema validation are tested without a
 * device.
 */
#include "cfeteste.h"

#include <sat/pdvsat.h>
#include <sat/pdvsatdinamico.h>

#include <platform/sat/satemuladorestado.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// The till's answers: the emulator's activation code, the log lines, an optional reply in place of the
// device's and, while a sale is sent, a second command that must be refused.
class Eventos : public TPdvSATEventos {
public:
    // Handed out whenever the component asks for the activation code, so changing it between two
    // commands takes effect without initialising again. comandosDoDispositivo relies on this to
    // provoke the device's refusal.
    QByteArray codigo = "12345678";
    QStringList linhas;
    QString respostaVenda;
    QString respostaStatus;
    // While set, a sale calls ConsultarSAT on this component from inside its own event. It has to
    // be reset to null before later sales that should run undisturbed.
    TPdvSAT *aninhar = nullptr;
    QString erroAninhado;
    // Code and text in order of arrival; the tests look at the last entry, so earlier messages
    // need no clearing.
    QList<QPair<int, QString>> sefaz;
    // Counts changes in both directions: a command that starts and ends adds 2.
    int mudancasOcupado = 0;

    void GetcodigoDeAtivacao(QByteArray &Chave) override { Chave = codigo; }
    void GetsignAC(QByteArray &Chave) override { Chave = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"; }
    // The bool is left as it came, so the component goes on to write its own log file.
    // quadroDoComando depends on that when it compares both logs.
    void GravarLog(const QString &ALogLine, bool &) override { linhas << ALogLine; }
    void AguardandoRespostaChange(TPdvSAT &) override { ++mudancasOcupado; }
    // An empty reply lets the command go on to the device; a filled one replaces the device's
    // answer. The nested failure is caught here because it would otherwise leave through the outer
    // sale and end it.
    void EnviarDadosVenda(const QString &, QString &ARetorno) override
    {
        if (aninhar) {
            try {
                aninhar->ConsultarSAT();
            } catch (const EPdvSATErro &e) {
                erroAninhado = e.message();
            }
        }
        ARetorno = respostaVenda;
    }
    void ConsultaStatusOperacional(QString &ARetorno) override { ARetorno = respostaStatus; }
    void MensagemSEFAZ(int ACod, const QString &AMensagem) override { sefaz.append({ACod, AMensagem}); }
};

// Counts calls by command name in the record the emulator keeps in its state. That record belongs
// to the current data root, so a count covers what happened since the last instala; a test that
// has already sent the command takes a first count and compares against it.
int chamadas(const QString &comando)
{
    int n = 0;
    for (const QJsonValue &c : SatEmuladorEstado::le().value(QStringLiteral("chamadas")).toArray())
        n += c.toObject().value(QStringLiteral("comando")).toString() == comando;
    return n;
}

// Builds a status reply in one of two lengths: 22 leading fields and 5 trailing ones make 27, and
// the FINAL list entry makes 28. Here n chooses between the two layouts and is not a free length:
// 10 would still give 27 fields.
QString statusComCampos(int n, const QString &estado)
{
    QStringList f{QStringLiteral("77"), QStringLiteral("10000"), QStringLiteral("Resposta com Sucesso."), QString(), QString(),
                  QStringLiteral("900004019"), QStringLiteral("IPFIX"), QStringLiteral("10.0.0.5"), QStringLiteral("AA:BB"),
                  QStringLiteral("255.0.0.0"), QStringLiteral("10.0.0.1"), QStringLiteral("1.1.1.1"), QStringLiteral("9.9.9.9"),
                  QStringLiteral("conectado"), QStringLiteral("medio"), QStringLiteral("8 GB"), QStringLiteral("2 GB"),
                  QStringLiteral("20260102030405"), QStringLiteral("01.02.03"), QStringLiteral("00.08"),
                  QStringLiteral("35260111222333000181599000040190000011234561"), QStringLiteral("INICIAL")};
    if (n >= 28)
        f << QStringLiteral("FINAL");
    // These five follow the optional entry, so their positions move by one between the layouts.
    // The operating state is the last field in both.
    f << QStringLiteral("20260105060708") << QStringLiteral("20260105060709") << QStringLiteral("20250101000000")
      << QStringLiteral("20300101000000") << estado;
    return f.join(QLatin1Char('|'));
}

// Parses a command's returned text on its own, so a check on it does not depend on what the
// component stored in sat.Resposta.
TPdvSATResposta Resposta(const QString &texto)
{
    TPdvSATResposta r;
    r.SetRetornoStr(texto);
    return r;
}

// Passes when expr throws EPdvSATErro with exactly this text; another exception type goes through
// uncaught. QFAIL and QCOMPARE leave the enclosing function with a plain return, so the macro fits
// void functions. texto must be a string literal because QStringLiteral needs one at compile time.
// The do/while makes the whole a single statement.
#define QVERIFY_EXCEPTION_TEXT(expr, texto)                                                                \
    do {                                                                                                   \
        try {                                                                                              \
            expr;                                                                                          \
            QFAIL("no failure: " #expr);                                                                   \
        } catch (const EPdvSATErro &e) {                                                                   \
            QCOMPARE(e.message(), QStringLiteral(texto));                                                  \
        }                                                                                                  \
    } while (false)

} // namespace

// QTest runs the private slots in order of declaration and pairs a slot with the _data slot of the
// same name, calling it once per row. The temporary folder is shared by all of them and removed
// with the object, so tests keep apart by using their own subfolders or file names.
class TstPdvSAT : public QObject {
    Q_OBJECT

    QTemporaryDir m_pasta;
    QString m_biblioteca;

    // A fresh device in a fresh data root, its library copied into a folder of its own.
    QString instala(const char *variavel, const QString &nome = QStringLiteral("SAT.DLL"))
    {
        // Static, so the number goes on rising across tests: raiz1/, raiz2/ and so on. No test
        // finds files or device state left by an earlier one.
        static int n = 0;
        const QString raiz = m_pasta.filePath(QStringLiteral("raiz%1/").arg(++n));
        QDir().mkpath(raiz + QStringLiteral("lib"));
        // The environment belongs to the whole process, so the new root stays in force until the
        // next call. A test that installs twice moves to a new device with the second call.
        qputenv("PDV_DATA_ROOT", raiz.toUtf8());
        const QString destino = raiz + QStringLiteral("lib/") + nome;
        // variavel is the name of an environment variable that holds the library's path, not the
        // path itself. QFile::copy does not overwrite, which the new folder makes irrelevant. A
        // failed copy aborts the whole run, since a helper returning a string cannot report a
        // failure through QVERIFY.
        if (!QFile::copy(qEnvironmentVariable(variavel), destino))
            qFatal("emulator library not found");
        return destino;
    }

    // Leaves the component ready for commands. The order matters: Inicializar throws without a
    // model or a library file, and SetModelo throws once the component is initialised.
    void prepara(TPdvSAT &sat, Eventos &ev, const char *variavel = "SAT_EMULADOR")
    {
        Q_UNUSED(ev)
        sat.SetModelo(satDinamico_stdcall);
        sat.SetNomeDLL(instala(variavel));
        sat.Inicializar();
    }

private slots:
    // The rows pin down how fields are told apart. The third field counts as an error code when it
    // holds four digits after trimming; message, SEFAZ code and SEFAZ text then move one place
    // right. So 123|6000|1234|msg|100|sefaz gives error 1234 and message msg, while
    // 123|6000|msg|100|sefaz gives error 0 and the same message.
    void respostas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("sessao");
        QTest::addColumn<int>("retorno");
        QTest::addColumn<int>("erro");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("codSefaz");
        QTest::addColumn<QString>("msgSefaz");
        QTest::newRow("seis campos") << "123|6000|1234|msg|100|sefaz" << 123 << 6000 << 1234 << "msg" << 100 << "sefaz";
        QTest::newRow("sem código de erro") << "123|6000|msg|100|sefaz" << 123 << 6000 << 0 << "msg" << 100 << "sefaz";
        // Too few fields to split: session and return code are still read, but the whole text
        // becomes the message.
        QTest::newRow("dois campos") << "123|6000" << 123 << 6000 << 0 << "123|6000" << 0 << "";
        QTest::newRow("vazia") << "" << 0 << 0 << 0 << "" << 0 << "";
        QTest::newRow("erro com brancos") << "5|06010| 1234 |msg|0|x" << 5 << 6010 << 1234 << "msg" << 0 << "x";
        // Five digits fail the four-digit test, so 12345 is the message and the two fields after
        // it are the SEFAZ code and text.
        QTest::newRow("cinco dígitos não é erro") << "5|06010|12345|0|y" << 5 << 6010 << 0 << "12345" << 0 << "y";
        QTest::newRow("letra não é erro") << "5|06010|12a4|0|y" << 5 << 6010 << 0 << "12a4" << 0 << "y";
        // 1999 is accepted as the error code, which pushes the SEFAZ text to a sixth field that is
        // not there. The error code is kept, the message falls back to the whole text and the
        // SEFAZ values stay empty.
        QTest::newRow("erro sem campos bastantes") << "5|06010|1999|msg|0" << 5 << 6010 << 1999 << "5|06010|1999|msg|0" << 0 << "";
        // Fields that are not numbers become 0 and do not fail; the text fields around them are
        // still taken.
        QTest::newRow("não numérico") << "abc|x|m|z|w" << 0 << 0 << 0 << "m" << 0 << "w";
        // 0000 has four digits, so it takes the error position with value 0 and ok becomes the
        // message. The last field is a single blank and is trimmed to nothing.
        QTest::newRow("zeros à esquerda") << "000042|06000|0000|ok|| " << 42 << 6000 << 0 << "ok" << 0 << "";
    }
    void respostas()
    {
        QFETCH(QString, texto);
        QFETCH(int, sessao);
        QFETCH(int, retorno);
        QFETCH(int, erro);
        QFETCH(QString, mensagem);
        QFETCH(int, codSefaz);
        QFETCH(QString, msgSefaz);
        TPdvSATResposta r;
        r.SetRetornoStr(texto);
        QCOMPARE(r.numeroSessao, sessao);
        QCOMPARE(r.codigoDeRetorno, retorno);
        QCOMPARE(r.codigoDeErro, erro);
        QCOMPARE(r.mensagemRetorno, mensagem);
        QCOMPARE(r.codigoSEFAZ, codSefaz);
        QCOMPARE(r.mensagemSEFAZ, msgSefaz);
        // The text received is kept as it came, even where the parsed values were trimmed or
        // stripped of zeros.
        QCOMPARE(r.RetornoStr(), texto);
        // One entry more than there are separators, so 123|6000 gives 2. Empty text gives no
        // entries at all, not a single empty one.
        QCOMPARE(r.RetornoLst.size(), texto.isEmpty() ? 0 : texto.count(QLatin1Char('|')) + 1);
    }

    // Checks that converted texts ignore case and how unknown ones are reported.
    void textosDeStatus()
    {
        bool ok = true;
        QCOMPARE(StrToStatusLan(ok, QStringLiteral("conectado")), lanCONECTADO);
        QCOMPARE(StrToStatusLan(ok, QString()), lanNAO_CONECTADO);
        QCOMPARE(StrToNivelBateria(ok, QStringLiteral("medio")), batMEDIO);
        QVERIFY(ok);
        // An unknown text still yields a value that looks valid. The flag is what tells CHEIO from
        // a battery that is really at batALTO, so a caller has to read it.
        QCOMPARE(StrToNivelBateria(ok, QStringLiteral("CHEIO")), batALTO);
        QVERIFY(!ok);
        QCOMPARE(StrToEstadoOperacao(ok, QStringLiteral("bloqueio_sefaz")), opBLOQUEIO_SEFAZ);
        QCOMPARE(EstadoOperacaoToStr(opBLOQUEIO_DESATIVACAO), QStringLiteral("BLOQUEIO_DESATIVACAO"));

        TPdvSATConfig config;
        config.PaginaDeCodigo = 1252;
        config.SetEhUTF8(false);
        // Switching UTF-8 off changes nothing when the page is not UTF-8, so 1252 survives. After
        // it has been switched on, switching it off gives 0: the earlier page is not remembered.
        QCOMPARE(config.PaginaDeCodigo, quint16(1252));
        config.SetEhUTF8(true);
        QVERIFY(config.EhUTF8());
        config.SetEhUTF8(false);
        QCOMPARE(config.PaginaDeCodigo, quint16(0));
    }

    // The flag picks the sale or the cancellation table. The rows cover codes that share a text,
    // codes known to one table alone and values outside both.
    void descricoes_data()
    {
        QTest::addColumn<bool>("venda");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("texto");
        const QString assinatura = QStringLiteral("Assinatura do Aplicativo Comercial não é válida");
        const QString natureza = QStringLiteral("Código de Natureza da Operação para ISSQN inválido");
        const QString naoIdentificado = QStringLiteral("Erro não identificado");
        QTest::newRow("venda 1222") << true << 1222 << assinatura;
        QTest::newRow("venda 1455") << true << 1455 << assinatura;
        QTest::newRow("venda 1457") << true << 1457 << natureza;
        QTest::newRow("venda 1510") << true << 1510 << natureza;
        QTest::newRow("venda 1460") << true << 1460 << QStringLiteral("GTIN do item (N) inválido | Validação do dígito verificador");
        QTest::newRow("venda 1467") << true << 1467 << QStringLiteral("Regra de cálculo do Item (N) inválido (diferente de \"A\" e \"T\")");
        QTest::newRow("venda 1005") << true << 1005 << QStringLiteral("Alerta Versão do leiaute do arquivo de entrada do SAT não é a mais atual");
        QTest::newRow("venda 0") << true << 0 << naoIdentificado;
        // The sign counts: -1455 must not find the text of 1455.
        QTest::newRow("venda negativo") << true << -1455 << naoIdentificado;
        QTest::newRow("venda 2000") << true << 2000 << naoIdentificado;
        // 1210 is refused by the sale table, as 1002 is by the cancellation table below: a code
        // has to be looked up in the table of the command that returned it.
        QTest::newRow("venda 1210 é de cancelamento") << true << 1210 << naoIdentificado;
        QTest::newRow("cancelamento 1455") << false << 1455 << assinatura;
        QTest::newRow("cancelamento 1218") << false << 1218 << QStringLiteral("Erro Chave de acesso do CF-e-SAT já consta como cancelado");
        QTest::newRow("cancelamento 1002 é de venda") << false << 1002 << naoIdentificado;
        QTest::newRow("cancelamento 0") << false << 0 << naoIdentificado;
        QTest::newRow("cancelamento 2000") << false << 2000 << naoIdentificado;
    }
    void descricoes()
    {
        QFETCH(bool, venda);
        QFETCH(int, codigo);
        QFETCH(QString, texto);
        QCOMPARE(venda ? DescricaoErroVenda(codigo) : DescricaoErroCancelamento(codigo), texto);
    }

    void nomeDLL()
    {
        TPdvSAT sat;
        // On a new component an empty name stays empty. Once a name has been set, empty or blank
        // input gives the default SAT.DLL instead, as the steps below show.
        sat.SetNomeDLL(QString());
        QCOMPARE(sat.NomeDLL(), QString());
        sat.SetNomeDLL(QStringLiteral(" /opt/sat/lib.so "));
        QCOMPARE(sat.NomeDLL(), QStringLiteral("/opt/sat/lib.so"));
        sat.SetNomeDLL(QString());
        QCOMPARE(sat.NomeDLL(), QStringLiteral("SAT.DLL"));
        sat.SetNomeDLL(QStringLiteral("   "));
        QCOMPARE(sat.NomeDLL(), QStringLiteral("SAT.DLL"));
        // A trailing slash marks a folder, and the default file name is appended to it.
        sat.SetNomeDLL(QStringLiteral("/opt/sat/"));
        QCOMPARE(sat.NomeDLL(), QStringLiteral("/opt/sat/SAT.DLL"));
    }

    // One component goes through the failures and then two libraries in turn. The steps build on
    // each other: a failed Inicializar has to leave it uninitialised and still open to a new model
    // or name.
    void ligacaoDaBiblioteca()
    {
        Eventos ev;
        TPdvSAT sat(&ev);
        // Without a model nothing starts.
        QVERIFY_THROWS_EXCEPTION(EPdvSATErro, sat.Inicializar());
        sat.SetModelo(satDinamico_cdecl);
        QCOMPARE(sat.ModeloStr(), QStringLiteral("Emulador_SAT_Dinamico_cdecl"));
        try {
            sat.Inicializar();
            QFAIL("initialised without a library");
        } catch (const EPdvSATErro &e) {
            // With no name there is no file to report, so the failure shows up at the function
            // AssociarAssinatura and the message ends where the library name would stand.
            QCOMPARE(e.message(), QStringLiteral("Erro ao carregar a função: AssociarAssinatura na Biblioteca: "));
        }
        const QString semArquivo = m_pasta.filePath(QStringLiteral("nada/SAT.DLL"));
        sat.SetNomeDLL(semArquivo);
        try {
            sat.Inicializar();
            QFAIL("initialised without a file");
        } catch (const EPdvSATErro &e) {
            QCOMPARE(e.message(), QStringLiteral("Arquivo não encontrado: ") + semArquivo);
        }
        QVERIFY(!sat.Inicializado());

        // This library lacks one export. Inicializar must accept it, because that function is
        // optional, and the failure comes when the function is called.
        const QString caminho = instala("SAT_EMULADOR_SEM_ULTIMA");
        sat.SetNomeDLL(caminho);
        sat.Inicializar();
        QVERIFY(sat.Inicializado());
        try {
            sat.ConsultarUltimaSessaoFiscal();
            QFAIL("the optional export answered");
        } catch (const EPdvSATErro &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Erro ao carregar a função: ConsultarUltimaSessaoFiscal na Biblioteca: ") + caminho);
        }
        // The frame ended with the failure: the next command runs.
        QVERIFY(!sat.AguardandoResposta());
        QCOMPARE(Resposta(sat.ConsultarSAT()).codigoDeRetorno, 8000);
        // The model is fixed while a library is bound. After DesInicializar the same call
        // succeeds.
        QVERIFY_THROWS_EXCEPTION(EPdvSATErro, sat.SetModelo(satDinamico_stdcall));

        sat.DesInicializar();
        // The static_cast is unchecked and holds because the model set above is one of the dynamic
        // ones. Releasing the library has to drop its function pointers too, or a later call would
        // jump into unloaded code.
        QVERIFY(static_cast<TPdvSATDinamico &>(sat.SAT()).SemFuncoes());
        // The 8000 of the last query must not outlive the connection.
        QCOMPARE(sat.Resposta.codigoDeRetorno, 0);
        sat.SetModelo(satDinamico_stdcall);
        QCOMPARE(sat.ModeloStr(), QStringLiteral("Emulador_SAT_Dinamico"));
        sat.SetNomeDLL(instala("SAT_EMULADOR"));
        sat.Inicializar();
        // With the full library the same command gets an answer from the device, where the earlier
        // one raised an exception.
        QVERIFY(Resposta(sat.ConsultarUltimaSessaoFiscal()).codigoDeRetorno == 11003);
    }

    // Follows what surrounds a command: the check that the component is initialised, the busy
    // state, the session number and the log.
    void quadroDoComando()
    {
        Eventos ev;
        TPdvSAT sat(&ev);
        QVERIFY_EXCEPTION_TEXT(sat.ConsultarSAT(), "PdvSAT não foi inicializado corretamente");
        prepara(sat, ev);
        // Set after prepara, and the event lines are cleared right after, so that the file and
        // ev.linhas start empty together. The comparison of their counts at the end needs this.
        sat.ArqLOG = m_pasta.filePath(QStringLiteral("sat.log"));
        ev.linhas.clear();
        ev.respostaVenda = QStringLiteral("1|06000|0000|ok|||");
        ev.aninhar = &sat;
        ev.mudancasOcupado = 0;
        sat.EnviarDadosVenda(QByteArrayLiteral("<CFe><infCFe versaoDadosEnt=\"0.07\"></infCFe></CFe>"));
        // The refusal names the session of the outer sale. Comparing it with numeroSessao after
        // the sale also shows that the refused command did not take a new number.
        QCOMPARE(ev.erroAninhado, QStringLiteral("SAT ocupado!\r\nAguardando resposta da sessão %1").arg(sat.numeroSessao()));
        // One change to busy and one back. The refused command adds none.
        QCOMPARE(ev.mudancasOcupado, 2);
        QVERIFY(!sat.AguardandoResposta());

        ev.aninhar = nullptr;
        sat.ConsultarSAT();
        // Taken now because the commands below get their own session numbers, while the log check
        // looks for this one.
        const int sessao = sat.numeroSessao();
        sat.Rede.tipoLan = lanPPPoE;
        sat.Rede.usuario = QStringLiteral("loja");
        sat.Rede.senha = QStringLiteral("senhaSecreta99");
        QCOMPARE(Resposta(sat.ConfigurarInterfaceDeRede()).codigoDeRetorno, 12000);
        // From here on the device expects the new code while ev still hands out the old one, so no
        // further device command follows in this test.
        QCOMPARE(Resposta(sat.TrocarCodigoDeAtivacao(QByteArray(), 1, "novoCodigo77")).codigoDeRetorno, 18000);
        QCOMPARE(SatEmuladorEstado::le().value(QStringLiteral("codigoAtivacao")).toString(), QStringLiteral("novoCodigo77"));

        QFile log(sat.ArqLOG);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString conteudo = QString::fromLatin1(log.readAll());
        // Log lines end in CR LF. In multiline mode $ matches before the LF, so the CR has to be
        // part of the pattern.
        const QRegularExpression linha(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3} - NumeroSessao: %1 - Comando: ConsultarSAT\r$")
                                           .arg(sessao),
                                       QRegularExpression::MultilineOption);
        QVERIFY2(linha.match(conteudo).hasMatch(), qPrintable(conteudo));
        QVERIFY(conteudo.contains(QStringLiteral(" - Comando: ConfigurarInterfaceDeRede\r\n")));
        // The option is logged but neither code is: the argument after 1 is left blank.
        QVERIFY(conteudo.contains(QStringLiteral(" - Comando: TrocarCodigoDeAtivacao(1 )\r\n")));
        // The current activation code, its replacement and the network user and password have all
        // passed through the commands above, and none may appear in the log.
        for (const QString &segredo : {QStringLiteral("12345678"), QStringLiteral("novoCodigo77"), QStringLiteral("senhaSecreta99"),
                                       QStringLiteral("loja")})
            QVERIFY2(!conteudo.contains(segredo), qPrintable(segredo));
        // The event and the file get the same lines, one line feed for each.
        QCOMPARE(ev.linhas.size(), conteudo.count(QLatin1Char('\n')));
    }

    // Sells, cancels, cancels again and then replaces the device's reply, all on one component,
    // because the cancellation relies on the sale still in memory.
    void venda()
    {
        Eventos ev;
        TPdvSAT sat(&ev);
        prepara(sat, ev);
        sat.Config.ide_CNPJ = QStringLiteral("16716114000172");
        sat.Config.emit_CNPJ = QStringLiteral("11222333000181");
        sat.Config.ide_numeroCaixa = 1;
        // Starts the sale and asks the host for signAC, which is why the signature is there before
        // the test data is filled in.
        sat.InicializaCFe();
        QCOMPARE(sat.CFe.ide.signAC, QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"));
        CfeTeste::venda(sat.CFe);
        const QString resposta = sat.EnviarDadosVenda();
        QCOMPARE(sat.Resposta.codigoDeRetorno, 6000);
        QCOMPARE(sat.Resposta.numeroSessao, sat.numeroSessao());
        QCOMPARE(resposta, sat.RespostaComando());
        // The key has 47 characters: the three-letter prefix CFe and 44 digits. RetornoLst and
        // chCanc keep the prefix, while infCFe.ID holds the 44 that mid(3) leaves.
        const QString chave = sat.Resposta.RetornoLst.value(8);
        QCOMPARE(chave.size(), 47);
        QCOMPARE(sat.CFe.infCFe.ID, chave.mid(3));
        QCOMPARE(sat.CFe.ide.nserieSAT, 900004019);
        // The device is new, so its first sale gets number 1.
        QCOMPARE(sat.CFe.ide.nCFe, 1);
        QCOMPARE(sat.CFe.Det.Count(), 1);

        // The cancellation of the sale in memory goes with its key.
        QCOMPARE(Resposta(sat.CancelarUltimaVenda()).codigoDeRetorno, 7000);
        QCOMPARE(sat.CFeCanc.infCFe.chCanc, chave);
        QCOMPARE(sat.CFeCanc.infCFe.ID.size(), 44);
        // The cancellation is a document with its own key, different from that of the sale it
        // cancels.
        QVERIFY(sat.CFeCanc.infCFe.ID != chave.mid(3));
        // The device refuses a second one, and the text says why.
        sat.CancelarUltimaVenda();
        QCOMPARE(sat.Resposta.codigoDeRetorno, 7007);
        QCOMPARE(DescricaoErroCancelamento(sat.Resposta.codigoDeErro),
                 QStringLiteral("Erro Chave de acesso do CF-e-SAT já consta como cancelado"));

        // A reply given by the program stands for the device's.
        const int enviadas = chamadas(QStringLiteral("EnviarDadosVenda"));
        ev.respostaVenda = QStringLiteral("%1|06010|1455|Erro de validação do conteúdo.|201|rejeicao").arg(4242);
        sat.EnviarDadosVenda();
        // An unchanged count shows that the library was not called for this sale.
        QCOMPARE(chamadas(QStringLiteral("EnviarDadosVenda")), enviadas);
        QCOMPARE(sat.Resposta.codigoDeErro, 1455);
        QCOMPARE(ev.sefaz.constLast(), qMakePair(201, QStringLiteral("rejeicao")));
        // Checked against the session sent like any reply.
        QVERIFY(ev.linhas.contains(QStringLiteral("   ERRO: Sessao retornada pelo SAT [4242], diferente da enviada [%1].")
                                       .arg(sat.numeroSessao())));

        // Blank data counts as not given, just like empty data.
        QVERIFY_EXCEPTION_TEXT(sat.EnviarDadosVenda(QByteArrayLiteral("  ")), "Parâmetro: \"dadosVenda\" não informado");
        // The key is checked before the data, so this message appears although the data is
        // present.
        QVERIFY_EXCEPTION_TEXT(sat.CancelarUltimaVenda(QByteArray(), "x"), "Parâmetro: \"chave\" não informado");
        QVERIFY_EXCEPTION_TEXT(sat.CancelarUltimaVenda("CFe1", " "), "Parâmetro: \"dadosCancelamento\" não informado");
    }

    // Expected paths have the form root, folder, issuer's CNPJ, year and month, then the file
    // name. A sent document is compared with what the emulator recorded, a received one with the
    // document loaded in memory.
    void arquivosDosComandos()
    {
        Eventos ev;
        TPdvSAT sat(&ev);
        prepara(sat, ev);
        sat.Config.ide_CNPJ = QStringLiteral("16716114000172");
        sat.Config.emit_CNPJ = QStringLiteral("11222333000181");
        TPdvSATConfigArquivos &arq = sat.ConfigArquivos;
        const QString raiz = m_pasta.filePath(QStringLiteral("arquivos"));
        // This folder is given with a trailing slash and the other two without; both forms must
        // lead to the same layout.
        arq.SetPastaEnvio(raiz + QStringLiteral("/envio/"));
        arq.SetPastaCFeVenda(raiz + QStringLiteral("/vendas"));
        arq.SetPastaCFeCancelamento(raiz + QStringLiteral("/canc"));
        arq.SepararPorCNPJ = true;
        arq.SetSepararPorMes(true);
        // The subfolder is named after emit_CNPJ, not ide_CNPJ; the two differ here so that a
        // mix-up would show.
        const QString mes = QStringLiteral("/11222333000181/") + QDate::currentDate().toString(QStringLiteral("yyyyMM"));
        const auto arquivos = [&](const QString &pasta) {
            return QDir(raiz + pasta + mes).entryList(QDir::Files, QDir::Name);
        };
        // A file that cannot be opened gives an empty array, which then fails the comparison with
        // the expected content.
        const auto conteudo = [&](const QString &arquivo) {
            QFile f(arquivo);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // Reads an argument of the device's latest call, so it has to run before another command
        // is sent. Index 1 is the data of a sale; a cancellation has its key there and its data at
        // index 2.
        const auto enviado = [](int argumento = 1) {
            const QJsonArray c = SatEmuladorEstado::le().value(QStringLiteral("chamadas")).toArray();
            return c.last().toObject().value(QStringLiteral("argumentos")).toArray().at(argumento).toString().toUtf8();
        };

        // Off, nothing is filed.
        sat.InicializaCFe();
        CfeTeste::venda(sat.CFe);
        sat.EnviarDadosVenda();
        QCOMPARE(sat.Resposta.codigoDeRetorno, 6000);
        // With the options off, not even the folders are created.
        QVERIFY(!QFileInfo::exists(raiz));

        arq.SalvarEnvio = true;
        arq.SalvarCFe = true;
        arq.SalvarCFeCanc = true;
        // The sale just sent has been replaced by the device's document, so a new one is started
        // and filled.
        sat.InicializaCFe();
        CfeTeste::venda(sat.CFe);
        ev.linhas.clear();
        sat.EnviarDadosVenda();
        QCOMPARE(sat.Resposta.codigoDeRetorno, 6000);
        const QStringList envio = arquivos(QStringLiteral("/envio"));
        QCOMPARE(envio.size(), 1);
        // The session is padded with zeros to six digits: 42 would appear as 000042.
        QVERIFY2(QRegularExpression(QStringLiteral("^AD\\d{14}-%1-env\\.xml$").arg(sat.numeroSessao(), 6, 10, QLatin1Char('0')))
                     .match(envio.at(0))
                     .hasMatch(),
                 qPrintable(envio.at(0)));
        const QString arquivoEnvio = raiz + QStringLiteral("/envio") + mes + QLatin1Char('/') + envio.at(0);
        // The file holds exactly what the device was given, with the XML declaration already
        // added.
        QCOMPARE(conteudo(arquivoEnvio), enviado());
        QVERIFY(conteudo(arquivoEnvio).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe>"));
        QVERIFY(ev.linhas.contains(QStringLiteral("  Gravando XML Venda enviado: ") + arquivoEnvio));
        const QString id = sat.CFe.infCFe.ID;
        QCOMPARE(id.size(), 44);
        QCOMPARE(arquivos(QStringLiteral("/vendas")), QStringList{QStringLiteral("AD") + id + QStringLiteral(".xml")});
        const QString arquivoVenda = raiz + QStringLiteral("/vendas") + mes + QStringLiteral("/AD") + id + QStringLiteral(".xml");
        // The file must match the document as received, not a newly generated one.
        QCOMPARE(conteudo(arquivoVenda), sat.CFe.XMLOriginal());
        QVERIFY(ev.linhas.contains(QStringLiteral("  Gravando XML Venda recebido: ") + arquivoVenda));

        // The sent cancellation is named after the sale's key, the received one after its own.
        sat.CancelarUltimaVenda();
        QCOMPARE(sat.Resposta.codigoDeRetorno, 7000);
        const QString enviadoCanc = QStringLiteral("ADC") + id + QStringLiteral("-env.xml");
        QVERIFY(arquivos(QStringLiteral("/envio")).contains(enviadoCanc));
        QCOMPARE(conteudo(raiz + QStringLiteral("/envio") + mes + QLatin1Char('/') + enviadoCanc), enviado(2));
        QCOMPARE(arquivos(QStringLiteral("/canc")), QStringList{QStringLiteral("ADC") + sat.CFeCanc.infCFe.ID + QStringLiteral(".xml")});
        QCOMPARE(conteudo(raiz + QStringLiteral("/canc") + mes + QStringLiteral("/ADC") + sat.CFeCanc.infCFe.ID + QStringLiteral(".xml")),
                 sat.CFeCanc.XMLOriginal());

        // The end-to-end test files its data as given and the document it gets back.
        const QByteArray teste = sat.CFe.GerarXML(true);
        ev.linhas.clear();
        sat.TesteFimAFim(teste);
        QCOMPARE(sat.Resposta.codigoDeRetorno, 9000);
        // The folder already holds the sale and the cancellation sent above, so the test file is
        // picked out by its suffix.
        const QStringList testes = arquivos(QStringLiteral("/envio")).filter(QStringLiteral("-teste-env.xml"));
        QCOMPARE(testes.size(), 1);
        QCOMPARE(conteudo(raiz + QStringLiteral("/envio") + mes + QLatin1Char('/') + testes.at(0)), teste);
        QCOMPARE(arquivos(QStringLiteral("/vendas")).filter(QStringLiteral("-teste.xml")).size(), 1);
        // One line for the data sent and one for the document received. Clearing the lines
        // beforehand keeps earlier ones out of the count.
        QCOMPARE(ev.linhas.filter(QStringLiteral("  Gravando XML TesteFimAFim ")).size(), 2);
    }

    // Checks the encoding of sale data handed over as bytes, by what the emulator records as
    // received.
    void dadosEmUTF8()
    {
        Eventos ev;
        TPdvSAT sat(&ev);
        prepara(sat, ev);
        ev.respostaVenda = QStringLiteral("1|06000|0000|ok|||");
        const auto enviado = [&]() {
            const QJsonArray c = SatEmuladorEstado::le().value(QStringLiteral("chamadas")).toArray();
            return c.last().toObject().value(QStringLiteral("argumentos")).toArray().at(1).toString();
        };
        // With no reply from the host the sale reaches the emulator; otherwise enviado would have
        // no sale to read.
        ev.respostaVenda.clear();
        // Latin-1 without a declaration gets the UTF-8 one and its accents in UTF-8.
        sat.EnviarDadosVenda(QByteArrayLiteral("<CFe><infCFe><ide><signAC>a</signAC></ide><x>Camis\xe3o</x></infCFe></CFe>"));
        QVERIFY(enviado().startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe>")));
        QVERIFY(enviado().contains(QStringLiteral("Camisão")));
        // Data that already declares UTF-8, here in lower case, goes through unchanged and gets no
        // second declaration.
        const QByteArray jaUTF8 = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><CFe><infCFe><ide><signAC>a</signAC></ide></infCFe></CFe>");
        sat.EnviarDadosVenda(jaUTF8);
        QCOMPARE(enviado(), QString::fromUtf8(jaUTF8));
    }

    // Covers replies whose session is not the one sent. A scripted reply serves the next call of
    // the named command and is then used up, so the scripts are set right before the call they are
    // meant for.
    void sessoes()
    {
        Eventos ev;
        TPdvSAT sat(&ev);
        prepara(sat, ev);
        // The sale sent further down without arguments takes its data from sat.CFe.
        CfeTeste::venda(sat.CFe);

        // Off: logged and accepted, the tax authority's message still passed on.
        SatEmuladorEstado::roteiro(QStringLiteral("ConsultarSAT"), QStringLiteral("999|08000|SAT em operação|7|aviso"));
        sat.ConsultarSAT();
        QCOMPARE(sat.Resposta.numeroSessao, 999);
        QCOMPARE(ev.sefaz.constLast(), qMakePair(7, QStringLiteral("aviso")));
        QVERIFY(ev.linhas.contains(QStringLiteral("   ERRO: Sessao retornada pelo SAT [999], diferente da enviada [%1].")
                                       .arg(sat.numeroSessao())));

        // On, one try: the sent session is queried and its reply is the command's.
        sat.ValidarNumeroSessaoResposta = true;
        // The device carries out the sale and just the session in its reply is wrong. That is why
        // querying the sent session can bring back the real result.
        SatEmuladorEstado::roteiroOutraSessao(QStringLiteral("EnviarDadosVenda"), 999);
        ev.linhas.clear();
        const QString resultado = sat.EnviarDadosVenda();
        // The first line logged has the form NumeroSessao: 123456 - Comando: and so on; the second
        // word is the number. It is read from the log because it identifies the sale itself,
        // whatever number the recovery query uses.
        const int enviada = ev.linhas.at(0).section(QLatin1Char(' '), 1, 1).toInt();
        QCOMPARE(ev.linhas.filter(QStringLiteral("   ERRO: Sessao retornada pelo SAT [999], diferente da enviada [%1].").arg(enviada)).size(), 1);
        QVERIFY(ev.linhas.contains(QStringLiteral("   Consultando Sessao [%1], tentativa: 1").arg(enviada)));
        QVERIFY(ev.linhas.contains(QStringLiteral("   Sessao [%1] recuperada com sucesso").arg(enviada)));
        QCOMPARE(resultado, sat.RespostaComando());
        QCOMPARE(sat.Resposta.numeroSessao, enviada);
        QCOMPARE(sat.Resposta.codigoDeRetorno, 6000);
        // The recovered reply is processed like a direct one: its document is loaded into the
        // sale.
        QCOMPARE(sat.CFe.infCFe.ID, sat.Resposta.RetornoLst.value(8).mid(3));

        // A second mismatch in a row gives up.
        SatEmuladorEstado::roteiroOutraSessao(QStringLiteral("ConsultarSAT"), 998);
        // The reply with 998 starts the recovery query, and that query comes back with 997. The
        // error therefore names 997, the second mismatch.
        SatEmuladorEstado::roteiroOutraSessao(QStringLiteral("ConsultarNumeroSessao"), 997);
        try {
            sat.ConsultarSAT();
            QFAIL("the wrong session was accepted");
        } catch (const EPdvSATErro &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("ERRO: Sessao retornada pelo SAT [997], diferente da enviada [")),
                     qPrintable(e.message()));
        }
        // The exception must still end the command, or the component would stay busy and refuse
        // the next one.
        QVERIFY(!sat.AguardandoResposta());

        // A session the device never saw.
        SatEmuladorEstado::roteiro(QStringLiteral("ConsultarSAT"), QStringLiteral("996|08000|SAT em operação|||"));
        try {
            sat.ConsultarSAT();
            QFAIL("an unanswered session was accepted");
        } catch (const EPdvSATErro &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("ERRO: SAT nao respondeu a sessao [")), qPrintable(e.message()));
        }

        // A sale the device answers with nothing is no error: session 0, code 0, nothing loaded.
        SatEmuladorEstado::roteiro(QStringLiteral("EnviarDadosVenda"), QString());
        // Kept to show that an empty reply does not touch the document already in memory.
        const QString chave = sat.CFe.infCFe.ID;
        QCOMPARE(sat.EnviarDadosVenda(), QString());
        QCOMPARE(sat.Resposta.numeroSessao, 0);
        QCOMPARE(sat.Resposta.codigoDeRetorno, 0);
        QCOMPARE(sat.CFe.infCFe.ID, chave);

        // An empty reply starts no recovery; the last fiscal session takes any session.
        SatEmuladorEstado::roteiro(QStringLiteral("ConsultarSAT"), QString());
        ev.linhas.clear();
        QCOMPARE(sat.ConsultarSAT(), QString());
        QCOMPARE(ev.linhas.filter(QStringLiteral("ERRO")).size(), 0);
        sat.ConsultarUltimaSessaoFiscal();
        QCOMPARE(sat.Resposta.codigoDeRetorno, 6000);
        // The reply carries the session of the earlier sale. The check is still on, yet the
        // difference logs no error, because returning another session's result is the purpose of
        // this command.
        QVERIFY(sat.Resposta.numeroSessao != sat.numeroSessao());
        QCOMPARE(ev.linhas.filter(QStringLiteral("ERRO")).size(), 0);
    }

    // The same state may arrive as a number or as a text: 1 and bloqueio_sefaz both mean
    // opBLOQUEIO_SEFAZ. The 27-field rows have no final list.
    void status_data()
    {
        QTest::addColumn<int>("campos");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("final");
        QTest::addColumn<int>("esperado");
        QTest::newRow("27 campos, 1") << 27 << "1" << "" << int(opBLOQUEIO_SEFAZ);
        QTest::newRow("27 campos, 0") << 27 << "0" << "" << int(opDESBLOQUEADO);
        QTest::newRow("28 campos, texto") << 28 << "bloqueio_sefaz" << "FINAL" << int(opBLOQUEIO_SEFAZ);
        QTest::newRow("28 campos, 3") << 28 << "3" << "FINAL" << int(opBLOQUEIO_AUTONOMO);
    }
    void status()
    {
        QFETCH(int, campos);
        QFETCH(QString, estado);
        QFETCH(QString, final);
        QFETCH(int, esperado);
        Eventos ev;
        TPdvSAT sat(&ev);
        prepara(sat, ev);
        ev.respostaStatus = statusComCampos(campos, estado);
        // Nothing has been answered yet, so the count checked after the command belongs to this
        // status reply.
        QCOMPARE(sat.Resposta.RetornoLst.size(), 0);
        sat.ConsultarStatusOperacional();
        QCOMPARE(sat.Resposta.RetornoLst.size(), campos);
        QCOMPARE(sat.Status.NSERIE, QStringLiteral("900004019"));
        QCOMPARE(sat.Rede.tipoLan, lanIPFIX);
        QCOMPARE(sat.Rede.lanDNS2, QStringLiteral("9.9.9.9"));
        QCOMPARE(sat.Status.STATUS_LAN, lanCONECTADO);
        QCOMPARE(sat.Status.NIVEL_BATERIA, batMEDIO);
        // Times arrive as fourteen digits: 20260102030405 is 2 January 2026, 03:04:05.
        QCOMPARE(sat.Status.DH_ATUAL, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(sat.Status.LISTA_INICIAL, QStringLiteral("INICIAL"));
        QCOMPARE(sat.Status.LISTA_FINAL, final);
        // This field comes right after the optional list entry, so it shows that the 27-field
        // layout is not read one place off.
        QCOMPARE(sat.Status.DH_CFe, QDateTime(QDate(2026, 1, 5), QTime(6, 7, 8)));
        QCOMPARE(sat.Status.CERT_VENCIMENTO, QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
        QCOMPARE(int(sat.Status.ESTADO_OPERACAO), esperado);
        // The device reports layout 00.08. Asking for 0.07 returns the device's 0.08, and a
        // version above it is refused.
        QCOMPARE(sat.VerificarVersaoSAT(0.07), 0.08);
        QVERIFY_EXCEPTION_TEXT(sat.VerificarVersaoSAT(0.09), "VerificarVersaoSAT: SAT não suporta a versão [0.090000]");
    }

    void versaoDoDispositivo()
    {
        Eventos ev;
        TPdvSAT sat(&ev);
        sat.SetModelo(satDinamico_stdcall);
        sat.SetNomeDLL(instala("SAT_EMULADOR"));
        // Zero makes Inicializar ask the device for its layout version, which costs one status
        // command. It has to be set before the call.
        sat.Config.infCFe_versaoDadosEnt = 0;
        sat.Inicializar();
        QCOMPARE(sat.Config.infCFe_versaoDadosEnt, 0.07);
        QCOMPARE(chamadas(QStringLiteral("ConsultarStatusOperacional")), 1);
        // The emulator's own status: the sale it knows nothing of yet, its clock, unblocked.
        QCOMPARE(sat.Status.ESTADO_OPERACAO, opDESBLOQUEADO);
        QVERIFY(sat.Status.DH_ATUAL.date().isValid());
        sat.DesInicializar();
        sat.Config.infCFe_versaoDadosEnt = 0.07;
        sat.Inicializar();
        // With a version already given, initialising sends no status command. The device is still
        // the same one, so the count stays at 1.
        QCOMPARE(chamadas(QStringLiteral("ConsultarStatusOperacional")), 1);
    }

    // Sends the remaining commands to one device, so their order matters: it is activated first,
    // and blocked before it is unblocked.
    void comandosDoDispositivo()
    {
        Eventos ev;
        TPdvSAT sat(&ev);
        QVERIFY_EXCEPTION_TEXT(sat.SetModelo(mfe_Integrador_XML), "Componente PdvIntegrador não atribuido a PdvSAT");
        prepara(sat, ev);
        // The state is read, changed and written back so that its other entries survive. This has
        // to follow prepara, which moves to the new device's data root.
        QJsonObject estado = SatEmuladorEstado::le();
        estado[QStringLiteral("ativado")] = false;
        SatEmuladorEstado::grava(estado);
        // The CNPJ goes as its digits.
        QCOMPARE(Resposta(sat.AtivarSAT(1, "11.222.333/0001-81", 35)).codigoDeRetorno, 4000);
        QCOMPARE(SatEmuladorEstado::le().value(QStringLiteral("cnpjContribuinte")).toString(), QStringLiteral("11222333000181"));
        // Two punctuated numbers in one argument, separated by a blank, are accepted as well.
        QCOMPARE(Resposta(sat.AssociarAssinatura("16.716.114/0001-72 11.222.333/0001-81", "assinatura")).codigoDeRetorno, 13000);
        QCOMPARE(Resposta(sat.BloquearSAT()).codigoDeRetorno, 16000);
        sat.ConsultarStatusOperacional();
        QCOMPARE(sat.Status.ESTADO_OPERACAO, opBLOQUEIO_CONTRIBUINTE);
        QCOMPARE(Resposta(sat.DesbloquearSAT()).codigoDeRetorno, 17000);
        QCOMPARE(Resposta(sat.ComunicarCertificadoICPBRASIL("certificado")).codigoDeRetorno, 5000);
        QCOMPARE(Resposta(sat.AtualizarSoftwareSAT()).codigoDeRetorno, 14000);
        // A wrong activation code is the device's refusal, not a failure of the component.
        ev.codigo = "errado00";
        QCOMPARE(Resposta(sat.ConsultarStatusOperacional()).codigoDeRetorno, 10001);
        // The serial number comes from the earlier successful query: a refused one leaves the
        // stored status alone.
        QCOMPARE(sat.Status.NSERIE, QStringLiteral("900004019"));

        // A marker to show what DesInicializar clears: status and reply go, the sale in memory
        // stays.
        sat.CFe.infCFe.ID = QStringLiteral("35");
        sat.DesInicializar();
        QCOMPARE(sat.Status.NSERIE, QString());
        QCOMPARE(sat.Resposta.RetornoStr(), QString());
        QCOMPARE(sat.CFe.infCFe.ID, QStringLiteral("35"));
    }

    // Both rows expect the same text. The configured page has to match the encoding the emulator
    // uses, with 0 serving for the 1252 device.
    void paginaDeCodigo_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<int>("pagina");
        QTest::newRow("dispositivo em 1252") << false << 0;
        QTest::newRow("dispositivo em UTF-8") << true << 65001;
    }
    void paginaDeCodigo()
    {
        QFETCH(bool, utf8);
        QFETCH(int, pagina);
        Eventos ev;
        TPdvSAT sat(&ev);
        prepara(sat, ev);
        QJsonObject estado = SatEmuladorEstado::le();
        estado[QStringLiteral("utf8")] = utf8;
        SatEmuladorEstado::grava(estado);
        sat.Config.PaginaDeCodigo = quint16(pagina);
        sat.ConsultarSAT();
        // The accented letters are what would come out wrong if the reply were decoded with the
        // other page.
        QCOMPARE(sat.Resposta.mensagemRetorno, QStringLiteral("SAT em operação"));
    }

    // No library or model is needed, so prepara is not called. Missing settings or data raise an
    // exception, whereas data that breaks the schema gives false and a text in erro.
    void validacao()
    {
        Eventos ev;
        TPdvSAT sat(&ev);
        QString erro;
        // The schema path is checked first, so this message comes whatever the data holds.
        QVERIFY_EXCEPTION_TEXT(sat.ValidarDadosVenda("<CFe/>", erro), "Config.ArqSchema não informado");
        sat.Config.ArqSchema = m_pasta.filePath(QStringLiteral("cfe.xsd"));
        QFile xsd(sat.Config.ArqSchema);
        QVERIFY(xsd.open(QIODevice::WriteOnly));
        // A minimal schema: the root CFe must contain exactly one infCFe with text.
        xsd.write("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"CFe\">"
                  "<xs:complexType><xs:sequence><xs:element name=\"infCFe\" type=\"xs:string\"/></xs:sequence>"
                  "</xs:complexType></xs:element></xs:schema>");
        // Closing writes out the buffer; the validator opens the file by its path and needs the
        // full content.
        xsd.close();
        QVERIFY_EXCEPTION_TEXT(sat.ValidarDadosVenda(" ", erro), "Parâmetro: \"dadosVenda\" não informado");
        QVERIFY(sat.ValidarDadosVenda("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe>x</infCFe></CFe>", erro));
        QVERIFY(erro.isEmpty());
        QVERIFY(!sat.ValidarDadosVenda("<CFe><ide/></CFe>", erro));
        QVERIFY2(erro.contains(QStringLiteral("ide")), qPrintable(erro));
    }

    void registros()
    {
        Eventos ev;
        TPdvSAT sat(&ev);
        prepara(sat, ev);
        QByteArray log = "antes";
        SatEmuladorEstado::roteiro(QStringLiteral("ExtrairLogs"), QStringLiteral("{sessao}|15001|Falha|||"));
        sat.ExtrairLogs(log);
        // A refused request must leave the caller's buffer as it was.
        QCOMPARE(log, QByteArray("antes"));
        QStringList linhas;
        // The scripted refusal was used up above, so this overload gets the emulator's real log,
        // split into lines.
        sat.ExtrairLogs(linhas);
        QVERIFY(linhas.contains(QStringLiteral("ExtrairLogs")));
        QVERIFY_EXCEPTION_TEXT(sat.ExtrairLogs(QString()), "Nome para Arquivo de Log não especificado");
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file has
// its meta-object code compiled in the same unit.
PDV_TEST_GUILESS_MAIN(TstPdvSAT)
#include "tst_pdvsat.moc"
