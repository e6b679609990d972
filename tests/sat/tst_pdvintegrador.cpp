// The MF-e integrator exchange, the payment validator's messages and the MF-e driver, against the
// integrator's stand-in on temporary folders, with the exchange's clock ten times faster.
#include <sat/pdvintegrador.h>
#include <sat/pdvsat.h>
#include <sat/pdvsatmfe.h>
#include <sat/vfpe.h>

#include <platform/integrador/integradoremulator.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

#include <memory>

using Modo = IntegradorEmulator::Resposta::Modo;

namespace {

// Listener given to the integrator in most of the tests below: it can fix the session number and
// it keeps the log lines in order, so a test can check the log after the exchange.
class IntegradorEventosTeste : public TPdvIntegradorEventos {
public:
    int sessao = 0;
    QStringList linhas;
    // With sessao at 0 the reference is left untouched and the number passed in stays. A test that
    // needs a known number in a request, reply or file name sets sessao before sending.
    void GetNumeroSessao(int &NumeroSessao) override
    {
        if (sessao)
            NumeroSessao = sessao;
    }
    void GravarLog(const QString &ALogLine, bool &) override { linhas << ALogLine; }
    // Gives the first log line with this prefix, or a null string when none matches. A check that
    // a line lacks some text would also pass on that null string, so such a check needs an isEmpty
    // test beside it, as in valorTotal.
    QString linha(const QString &inicio) const
    {
        for (const QString &l : linhas)
            if (l.startsWith(inicio))
                return l;
        return {};
    }
};

// Listener of the SAT component in driverMFe. It supplies the activation code and keeps its own
// log list, separate from m_eventos, so the test can tell which listener received the integrator's
// lines.
class SatEventosMFe : public TPdvSATEventos {
public:
    QStringList linhas;
    void GetcodigoDeAtivacao(QByteArray &Chave) override { Chave = "CODIGO-MFE-1"; }
    void GravarLog(const QString &ALogLine, bool &) override { linhas << ALogLine; }
};

// Builds one entry for the emulator's script. A {sessao} in the text comes back as the session
// number of the request being answered, so a test need not know the number beforehand.
IntegradorEmulator::Resposta resposta(Modo modo, const QString &texto = {}, bool bom = false)
{
    IntegradorEmulator::Resposta r;
    r.modo = modo;
    r.texto = texto;
    r.bom = bom;
    return r;
}

// A validator's reply: its fields stand in the reply itself.
IntegradorEmulator::Resposta respostaVFPe(const QString &campos)
{
    // Bruta hands over the complete document, so the fields can be placed directly under Resposta.
    // The session in Identificador is still filled in through {sessao}.
    return resposta(Modo::Bruta, QStringLiteral("<Integrador><Identificador><Valor>{sessao}</Valor></Identificador>"
                                                "<IntegradorResposta><Codigo>AP</Codigo><Valor>Processado</Valor></IntegradorResposta>"
                                                "<Resposta>%1</Resposta></Integrador>").arg(campos));
}

// Reads one parameter out of a request as raw XML, with entities left encoded. Three results are
// kept apart: the text, an empty string for an empty Valor element, and "<ausente>" when the name
// is not there. Names match by case, which matters because the messages spell them differently
// (CNPJ, Cnpj, cnpj).
QString valorDe(const QString &pedido, const QString &nome)
{
    // The lazy group stops at the first closing Valor, so a value does not run on into the next
    // parameter, and the dot option lets it span line breaks. For an empty Valor element group 2
    // takes no part in the match and captured(2) gives a null string, which compares equal to an
    // empty one.
    const QRegularExpression re(QStringLiteral("<Nome>%1</Nome>(<Valor>(.*?)</Valor>|<Valor/>)").arg(QRegularExpression::escape(nome)),
                                QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(pedido);
    return m.hasMatch() ? m.captured(2) : QStringLiteral("<ausente>");
}

} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so folders,
// emulator, script and log start afresh and no test depends on another's order.
class TstPdvIntegrador : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<IntegradorEmulator> m_emulador;
    std::unique_ptr<TPdvIntegrador> m_integrador;
    // The integrator holds a plain pointer to this object. init assigns new contents to it and
    // keeps its address, and cleanup destroys the integrator while this member still exists.
    IntegradorEventosTeste m_eventos;

    // Emulator and integrator must be given the same two folders, since the files in them are the
    // whole channel between the two.
    QString entrada() const { return m_pasta->filePath(QStringLiteral("Input")); }
    QString saida() const { return m_pasta->filePath(QStringLiteral("Output")); }

    // Common path for a raw exchange. Clear runs first, so the fields set after it are the ones
    // sent. Parameters are "name=value" strings; numeroSessao is not among them because the
    // integrator puts it in front itself, as requisicao checks.
    void enviar(const QString &metodo, const QStringList &parametros)
    {
        m_integrador->Clear();
        m_integrador->NomeComponente = QStringLiteral("MF-e");
        m_integrador->NomeMetodo = metodo;
        m_integrador->Parametros = parametros;
        m_integrador->Enviar(true);
    }

    // The file is closed when f leaves scope, so its content is on disk before the caller starts
    // an exchange. A failed QVERIFY returns from this helper alone and the calling test runs on,
    // though it is already marked as failed.
    static void grava(const QString &arquivo, const QByteArray &texto)
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }

private slots:
    void init()
    {
        m_pasta = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/integrador-XXXXXX"));
        m_emulador = std::make_unique<IntegradorEmulator>(entrada(), saida());
        m_emulador->start();
        m_integrador = std::make_unique<TPdvIntegrador>();
        m_integrador->SetPastaInput(entrada());
        m_integrador->SetPastaOutput(saida());
        // One second of the exchange becomes 100 ms, so the default timeout of 30 s takes 3000 ms.
        // The durations in the tempo test are worked out from this factor.
        m_integrador->ComandoIntegrador().MilissegundosPorSegundo = 100;
        // A fresh object puts sessao back to 0 and empties the log, so lines of the previous test
        // cannot satisfy a check in this one.
        m_eventos = IntegradorEventosTeste();
        m_integrador->Eventos = &m_eventos;
    }

    // The temporary folder goes last because its destructor deletes the tree; the emulator and the
    // integrator, which work in that tree, are gone by then.
    void cleanup()
    {
        m_emulador.reset();
        m_integrador.reset();
        m_pasta.reset();
    }

    // Uses an integrator of its own, because init has already changed the folders of m_integrador
    // and the defaults would no longer show.
    void pastasPadrao()
    {
        TPdvIntegrador i;
        QCOMPARE(i.PastaInput(), QStringLiteral("C:\\Integrador\\Input\\"));
        QCOMPARE(i.PastaOutput(), QStringLiteral("C:\\Integrador\\Output\\"));
        QCOMPARE(i.Timeout(), 30);
        QVERIFY(i.PastaBackup().isEmpty());
        // The setter trims the outer blanks and adds the closing separator: "  D:\Integ\In  " is
        // read back as "D:\Integ\In\".
        i.SetPastaInput(QStringLiteral("  D:\\Integ\\In  "));
        QCOMPARE(i.PastaInput(), QStringLiteral("D:\\Integ\\In\\"));
    }

    // Follows one request from its parameters to the file on disk. The session is fixed first so
    // the start of the XML can be compared literally.
    void requisicao()
    {
        m_eventos.sessao = 123456;
        // The reply is split at the bars: field 0 is the session, field 1 is "04000". The leading
        // zero survives because fields stay strings.
        m_emulador->roteiro(resposta(Modo::Retorno, QStringLiteral("{sessao}|04000|Ativado corretamente|||")));
        enviar(QStringLiteral("AtivarMFe"), {QStringLiteral("subComando=1"), QStringLiteral("cUF=23"),
                                             QStringLiteral("obs=A & B")});
        QCOMPARE(m_integrador->NumeroSessao(), 123456);
        QCOMPARE(m_integrador->Respostas().value(1), QStringLiteral("04000"));

        const QString pedido = m_emulador->pedidos().value(0);
        // The request must not begin with a byte order mark, although replies that carry one are
        // accepted (see respostas).
        QVERIFY(!pedido.startsWith(QChar(0xFEFF)));
        QVERIFY2(pedido.startsWith(QStringLiteral(
                     "<Integrador><Identificador><Valor>123456</Valor></Identificador><Componente Nome=\"MF-e\">"
                     "<Metodo Nome=\"AtivarMFe\"><Parametros><Parametro><Nome>numeroSessao</Nome><Valor>123456</Valor></Parametro>"
                     "<Parametro><Nome>subComando</Nome><Valor>1</Valor></Parametro>")),
                 qPrintable(pedido));
        QVERIFY(pedido.endsWith(QStringLiteral("</Parametros></Metodo></Componente></Integrador>")));
        // valorDe does not decode entities, so this shows the ampersand was escaped in the file
        // itself.
        QCOMPARE(valorDe(pedido, QStringLiteral("obs")), QStringLiteral("A &amp; B"));

        // Written as .tmp, then renamed to the .xml the integrator takes.
        const QString renomeia = m_eventos.linha(QStringLiteral("Renomeando arquivo: "));
        // The name is the method in lower case, 14 digits, then the session. Both names must have
        // this form, with the extension as the difference checked here.
        const QRegularExpression nome(QStringLiteral("ativarmfe-\\d{14}-123456\\.tmp para: .*ativarmfe-\\d{14}-123456\\.xml$"));
        QVERIFY2(nome.match(renomeia).hasMatch(), qPrintable(renomeia));
        QVERIFY(QDir(entrada()).entryList(QDir::Files).isEmpty());
    }

    // Sets the component but no method, which is why it does not go through enviar. The refusal
    // has to come before a file is written, so the emulator must have seen no request.
    void semMetodo()
    {
        m_integrador->NomeComponente = QStringLiteral("MF-e");
        try {
            m_integrador->Enviar(true);
            QFAIL("no failure");
        } catch (const EIntegradorException &e) {
            QCOMPARE(e.message(), QStringLiteral("NomeMetodo não definido"));
        }
        QVERIFY(m_emulador->pedidos().isEmpty());
    }

    // Pairs the timeout in seconds with the real wait expected. A timeout of 10 still waits 25 s,
    // that is 25 x 100 = 2500 ms, while 30 waits the full 3000 ms.
    void tempo_data()
    {
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("esperaMs");
        // One second of the exchange is 100 ms here.
        QTest::newRow("10 s espera 25 s") << 10 << 2500;
        QTest::newRow("0 usa a propriedade (30 s)") << 0 << 3000;
    }

    void tempo()
    {
        QFETCH(int, timeout);
        QFETCH(int, esperaMs);
        // Each written request uses up one script entry. The longest row writes at most 1 + 6
        // requests, so twenty entries keep the emulator refusing until the timeout.
        for (int i = 0; i < 20; ++i)
            m_emulador->roteiro(resposta(Modo::NaoToma));
        // The row with 0 runs with the default, so the setter receives 30 here.
        m_integrador->SetTimeout(timeout == 0 ? 30 : timeout);
        QElapsedTimer relogio;
        relogio.start();
        try {
            enviar(QStringLiteral("ConsultarMFe"), {});
            QFAIL("no failure");
        } catch (const EComandoIntegradorException &e) {
            QCOMPARE(e.message(), QStringLiteral("Sem Resposta do Integrador"));
        }
        const qint64 gasto = relogio.elapsed();
        // The wait's own clock and this one may differ by a tick: a millisecond early is on time.
        QVERIFY2(gasto >= esperaMs - 10 && gasto < esperaMs + 800, qPrintable(QString::number(gasto)));
        QVERIFY(m_integrador->ErroTimeout());
        // After a timeout the request must be withdrawn from the input folder, otherwise the
        // integrator could still take a command the caller has given up on.
        QVERIFY(QDir(entrada()).entryList(QDir::Files).isEmpty());
        // Rewritten every 5 s (500 ms) under a name with the time added.
        const int reenvios = int(m_eventos.linhas.filter(QStringLiteral("Apagando arquivo não processado: ")).size());
        QVERIFY2(reenvios >= esperaMs / 500 - 2 && reenvios <= esperaMs / 500, qPrintable(QString::number(reenvios)));
        bool comHora = false;
        for (const QString &l : m_eventos.linhas)
            comHora = comHora || QRegularExpression(QStringLiteral("^Criando arquivo: .*-\\d+-\\d{6}\\.tmp$")).match(l).hasMatch();
        QVERIFY(comHora);
    }

    // The first file is left lying and the rewritten one is answered. The emulator records both,
    // hence two requests for a single call to Enviar, and no leftover file in the input folder.
    void tomadoDepois()
    {
        m_emulador->roteiro(resposta(Modo::NaoToma));
        m_emulador->roteiro(resposta(Modo::Retorno, QStringLiteral("{sessao}|08000|MF-e em operação")));
        enviar(QStringLiteral("ConsultarMFe"), {});
        QCOMPARE(m_integrador->Respostas().value(1), QStringLiteral("08000"));
        QCOMPARE(m_emulador->pedidos().size(), 2);
        QVERIFY(QDir(entrada()).entryList(QDir::Files).isEmpty());
    }

    // In resultado a leading * compares the end of the joined fields and a trailing * the start;
    // without one the whole text must match. linhas is the number of fields, and a non-empty erro
    // means the exchange must raise that message.
    void respostas_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("erro");
        // The empty field in the middle is kept, so "a||b" gives three fields and later ones do
        // not shift their index.
        QTest::newRow("campos com um vazio") << int(Modo::Retorno) << "a||b" << false << "a||b" << 3 << "";
        QTest::newRow("sem barra") << int(Modo::Retorno) << "unico" << false << "unico" << 1 << "";
        // The session is not fixed in this test, so the * skips the first field. The accented text
        // also shows that the mark does not spoil the UTF-8 decoding.
        QTest::newRow("com marca de ordem UTF-8") << int(Modo::Retorno) << "{sessao}|08000|Operação" << true
                                                  << "*|08000|Operação" << 3 << "";
        // With code EE the fields are not taken out of the reply; the caller gets the XML document
        // as a single field.
        QTest::newRow("código EE: a resposta inteira") << int(Modo::CodigoEE) << "falhou" << false << "<?xml*" << 1 << "";
        // Code and message of the Erro group are joined as "1 - MF-e não encontrado" and raised.
        // The resultado and linhas of this row are not compared, since the test returns from the
        // handler.
        QTest::newRow("só o grupo Erro") << int(Modo::Erro) << "<Codigo>1</Codigo><Mensagem>MF-e não encontrado</Mensagem>"
                                         << false << "" << 0 << "1 - MF-e não encontrado";
    }

    void respostas()
    {
        QFETCH(int, modo);
        QFETCH(QString, texto);
        QFETCH(bool, bom);
        QFETCH(QString, resultado);
        QFETCH(int, linhas);
        QFETCH(QString, erro);
        m_emulador->roteiro(resposta(Modo(modo), texto, bom));
        // Both directions are covered: a return without exception fails when erro is set, and an
        // unexpected exception fails because its message is compared with an empty erro.
        try {
            enviar(QStringLiteral("ConsultarMFe"), {});
            QVERIFY2(erro.isEmpty(), "no failure");
        } catch (const EIntegradorException &e) {
            QCOMPARE(e.message(), erro);
            return;
        }
        const QStringList r = m_integrador->Respostas();
        QCOMPARE(r.size(), linhas);
        const QString junto = r.join(QLatin1Char('|'));
        if (resultado.startsWith(QLatin1Char('*')))
            QVERIFY2(junto.endsWith(resultado.mid(1)), qPrintable(junto));
        else if (resultado.endsWith(QLatin1Char('*')))
            QVERIFY2(junto.startsWith(resultado.chopped(1)), qPrintable(junto));
        else
            QCOMPARE(junto, resultado);
    }

    // The reply for 9999 is already waiting when the request for 4321 goes out. It must be neither
    // taken as the answer nor removed, since it belongs to another exchange.
    void respostaDeOutraSessaoFica()
    {
        m_eventos.sessao = 4321;
        const QString outra = saida() + QStringLiteral("/outra.xml");
        grava(outra, IntegradorEmulator::arquivoResposta(QStringLiteral("9999"), QStringLiteral("9999|08000|x")).toUtf8());
        m_emulador->roteiro(resposta(Modo::Retorno, QStringLiteral("{sessao}|08000|ok")));
        enviar(QStringLiteral("ConsultarMFe"), {});
        QCOMPARE(m_integrador->Respostas().value(0), QStringLiteral("4321"));
        QVERIFY(QFile::exists(outra));
    }

    // A reply of an earlier exchange with the same session is never this request's answer.
    void respostaAntigaAfastada()
    {
        m_eventos.sessao = 777;
        m_integrador->SetPastaBackup(m_pasta->filePath(QStringLiteral("Backup")));
        grava(saida() + QStringLiteral("/antiga.xml"),
              IntegradorEmulator::arquivoResposta(QStringLiteral("777"), QStringLiteral("777|06000|antiga")).toUtf8());
        IntegradorEmulator::Resposta r = resposta(Modo::Retorno, QStringLiteral("{sessao}|08000|nova"));
        // The delay leaves the old reply alone in the output folder for a while. An integrator
        // that accepted it by session number would return "antiga" before "nova" is written.
        r.atrasoMs = 150;
        m_emulador->roteiro(r);
        enviar(QStringLiteral("ConsultarMFe"), {});
        QCOMPARE(m_integrador->Respostas().value(2), QStringLiteral("nova"));
        QVERIFY(!QFile::exists(saida() + QStringLiteral("/antiga.xml")));
        QVERIFY(!m_eventos.linha(QStringLiteral("Resposta antiga da sessão 777 afastada: ")).isEmpty());
        // The removed reply is kept for later inspection in a backup subfolder named after the
        // day, such as Backup/20260131.
        const QString dia = m_pasta->filePath(QStringLiteral("Backup/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QVERIFY(!QDir(dia).entryList({QStringLiteral("antiga-antiga-*.xml")}).isEmpty());
    }

    // Secrets must reach the integrator unchanged but stay out of the log and the backup copies.
    // The values share the word SEGREDO, so one search finds a leak of whichever field.
    void segredos()
    {
        m_integrador->SetPastaBackup(m_pasta->filePath(QStringLiteral("Backup")));
        m_emulador->roteiro(resposta(Modo::Retorno, QStringLiteral("{sessao}|18000|Trocado")));
        enviar(QStringLiteral("TrocarCodigoDeAtivacao"),
               {QStringLiteral("codigoDeAtivacao=SEGREDO-A"), QStringLiteral("opcao=1"), QStringLiteral("novoCodigo=SEGREDO-B"),
                QStringLiteral("confNovoCodigo=SEGREDO-B"), QStringLiteral("dadosConfiguracao=<![CDATA[<senha>SEGREDO-C</senha>]]>")});
        const QString pedido = m_emulador->pedidos().value(0);
        QCOMPARE(valorDe(pedido, QStringLiteral("codigoDeAtivacao")), QStringLiteral("SEGREDO-A"));
        QCOMPARE(valorDe(pedido, QStringLiteral("confNovoCodigo")), QStringLiteral("SEGREDO-B"));
        // A value already wrapped in CDATA goes through as it is; escaping it like a plain value
        // would alter the content.
        QCOMPARE(valorDe(pedido, QStringLiteral("dadosConfiguracao")), QStringLiteral("<![CDATA[<senha>SEGREDO-C</senha>]]>"));

        const QString log = m_eventos.linha(QStringLiteral("Sessão: "));
        // The masked log keeps the parameter's name with an empty value, so one can still see that
        // it was sent.
        QVERIFY(log.contains(QStringLiteral("<Nome>codigoDeAtivacao</Nome><Valor/>")));
        QVERIFY(!m_eventos.linhas.join(QLatin1Char('\n')).contains(QStringLiteral("SEGREDO")));
        const QDir dia(m_pasta->filePath(QStringLiteral("Backup/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
        const QStringList copias = dia.entryList(QDir::Files);
        QCOMPARE(copias.size(), 2); // the request and its reply
        for (const QString &c : copias) {
            QFile f(dia.filePath(c));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains("SEGREDO"), qPrintable(c));
        }
    }

    // The parent of the input folder does not exist, so the request file cannot be created. The
    // caller gets that error and not the one of a timeout.
    void pastaSemEscrita()
    {
        m_integrador->SetPastaInput(m_pasta->filePath(QStringLiteral("naoexiste/sub")));
        try {
            enviar(QStringLiteral("ConsultarMFe"), {});
            QFAIL("no failure");
        } catch (const EComandoIntegradorException &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Erro ao criar o arquivo: ")), qPrintable(e.message()));
        }
    }

    // ---- the validator's messages --------------------------------------------------------------

    void valorTotal_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("enviado");
        // With the common key the total has a point and two decimals. The key of the other two
        // rows switches to a decimal comma without padding: 10.5 becomes "10,5" and 100 becomes
        // "100".
        QTest::newRow("chave comum") << "CHAVE-COMUM" << 10.5 << "10.50";
        QTest::newRow("chave de teste") << "A7D1C3B5-2E64-4F80-9B1A-3C5D7E9F0B24" << 10.5 << "10,5";
        QTest::newRow("chave de teste, inteiro") << "A7D1C3B5-2E64-4F80-9B1A-3C5D7E9F0B24" << 100.0 << "100";
    }

    void valorTotal()
    {
        QFETCH(QString, chave);
        QFETCH(double, valor);
        QFETCH(QString, enviado);
        m_emulador->roteiro(respostaVFPe(QStringLiteral("<IdPagamento>4455</IdPagamento><Mensagem>Ok</Mensagem>"
                                                        "<StatusPagamento>Enviado</StatusPagamento>")));
        TEnviarPagamento p;
        p.ChaveAcessoValidador = chave;
        p.ChaveRequisicao = QStringLiteral("REQ-SECRETA");
        p.Estabelecimento = QStringLiteral("7");
        p.SerialPOS = QStringLiteral("POS-1");
        p.CNPJ = QStringLiteral("11222333000181");
        p.ValorTotalVenda = valor;
        p.OrigemPagamento = QStringLiteral("CAIXA-007");
        // The caller owns the returned object, so it goes straight into a unique_ptr.
        std::unique_ptr<TRespostaPagamento> r(m_integrador->EnviarPagamento(p));
        QVERIFY(r);
        QCOMPARE(r->IDPagamento, 4455);
        QCOMPARE(r->StatusPagamento, QStringLiteral("Enviado"));
        QCOMPARE(r->IntegradorResposta.Codigo, QStringLiteral("AP"));
        // The call writes the session number back into the message it was given, which lets the
        // caller match payment and exchange.
        QCOMPARE(p.Identificador, m_integrador->NumeroSessao());

        const QString pedido = m_emulador->pedidos().value(0);
        QCOMPARE(valorDe(pedido, QStringLiteral("ValorTotalVenda")), enviado);
        // Fields not set above are sent with their defaults. This one stays "0.00" in the rows
        // with a decimal comma too, so that format does not reach every amount.
        QCOMPARE(valorDe(pedido, QStringLiteral("IcmsBase")), QStringLiteral("0.00"));
        QCOMPARE(valorDe(pedido, QStringLiteral("HabilitarMultiplosPagamentos")), QStringLiteral("true"));
        QCOMPARE(valorDe(pedido, QStringLiteral("SerialPos")), QStringLiteral("POS-1"));
        QCOMPARE(valorDe(pedido, QStringLiteral("Cnpj")), QStringLiteral("11222333000181"));
        QCOMPARE(valorDe(pedido, QStringLiteral("chaveAcessoValidador")), chave);
        QVERIFY(pedido.contains(QStringLiteral("<Componente Nome=\"VFP-e\"><Metodo Nome=\"EnviarPagamento\"><Construtor>")));
        const QString log = m_eventos.linha(QStringLiteral("EnviarPagamento( "));
        QVERIFY(!log.isEmpty());
        QVERIFY(!log.contains(chave) && !log.contains(QStringLiteral("REQ-SECRETA")));
        // Validator files carry the method and the identifier without the 14 digits that MF-e
        // requests have between them.
        QVERIFY(m_eventos.linha(QStringLiteral("Renomeando arquivo: ")).endsWith(
            QStringLiteral("enviarpagamento-%1.xml").arg(p.Identificador)));
    }

    // The three script entries are used in order: the fiscal reply, the status reply with a
    // payment, and the status reply without one. A further exchange placed between them would
    // shift the answers.
    void mensagensDoValidador()
    {
        m_emulador->roteiro(resposta(Modo::Retorno, QStringLiteral("ID-RF-991")));
        m_emulador->roteiro(respostaVFPe(QStringLiteral("<CodigoPagamento>NSU-1</CodigoPagamento><ValorPagamento>150.00</ValorPagamento>"
                                                        "<idFila>88</idFila><Tipo>VISA</Tipo><Parcelas>2</Parcelas>")));
        m_emulador->roteiro(respostaVFPe(QStringLiteral("<Bin>1234</Bin>")));

        TRespostaFiscal f;
        f.ChaveAcessoValidador = QStringLiteral("K");
        f.IDFila = 88;
        f.CNPJ = QStringLiteral("11222333000181");
        std::unique_ptr<TRetornoRespostaFiscal> rf(m_integrador->RespostaFiscal(f));
        QCOMPARE(rf->IdRespostaFiscal, QStringLiteral("ID-RF-991"));
        TRetornoRespostaFiscal bare;
        // Text without tags is taken as the identifier itself, the same form the first scripted
        // reply has.
        bare.SetXML(QStringLiteral("ID-RF-992"));
        QCOMPARE(bare.IdRespostaFiscal, QStringLiteral("ID-RF-992"));
        const QString pedidoFiscal = m_emulador->pedidos().value(0);
        QCOMPARE(valorDe(pedidoFiscal, QStringLiteral("CNPJ")), QStringLiteral("11222333000181"));
        QCOMPARE(valorDe(pedidoFiscal, QStringLiteral("idFila")), QStringLiteral("88"));
        // An unset field is sent as an empty element. Had it been left out, valorDe would give
        // "<ausente>".
        QCOMPARE(valorDe(pedidoFiscal, QStringLiteral("Nsu")), QString());

        TVerificarStatusValidador v;
        v.IDFila = 88;
        v.CNPJ = QStringLiteral("11222333000181");
        std::unique_ptr<TRespostaVerificarStatusValidador> rv(m_integrador->VerificarStatusValidador(v));
        QCOMPARE(rv->CodigoPagamento, QStringLiteral("NSU-1"));
        QCOMPARE(rv->ValorPagamento, 150.0);
        QCOMPARE(rv->IDFila, 88);
        QCOMPARE(rv->Parcelas, 2);
        QCOMPARE(valorDe(m_emulador->pedidos().value(1), QStringLiteral("cnpj")), QStringLiteral("11222333000181"));

        // A reply lacking the payment code leaves it empty: the payment was not found.
        std::unique_ptr<TRespostaVerificarStatusValidador> semPagamento(m_integrador->VerificarStatusValidador(v));
        QVERIFY(semPagamento->CodigoPagamento.isEmpty());
    }

    // Nothing is scripted, so no answer arrives and the validator call ends with the same timeout
    // error as an MF-e command.
    void semRespostaDoValidador()
    {
        TStatusPagamento s;
        try {
            std::unique_ptr<TRespostaStatusPagamento> r(m_integrador->EnviarStatusPagamento(s));
            QFAIL("no failure");
        } catch (const EComandoIntegradorException &e) {
            QCOMPARE(e.message(), QStringLiteral("Sem Resposta do Integrador"));
        }
    }

    void leituraDoPagamento()
    {
        TEnviarPagamento p;
        // The fields are read from a fragment without a root element. SerialPOS is accepted here
        // although the request spells it SerialPos.
        p.SetAsXMLString(QStringLiteral("<identificador>12</identificador><SerialPOS>S1</SerialPOS><ValorTotalVenda>9.90</ValorTotalVenda>"));
        QCOMPARE(p.Identificador, 12);
        QCOMPARE(p.SerialPOS, QStringLiteral("S1"));
        QCOMPARE(p.ValorTotalVenda, 9.9);
        // A number that cannot be read raises an error, so a damaged message does not pass as
        // identifier 0.
        QVERIFY_THROWS_EXCEPTION(PdvError, p.SetAsXMLString(QStringLiteral("<identificador>x</identificador>")));
    }

    // ---- the MF-e driver ----------------------------------------------------------------------

    void driverMFe()
    {
        SatEventosMFe ev;
        // sat keeps a pointer to ev, so ev is declared first and destroyed last.
        TPdvSAT sat(&ev);
        // The integrator must be assigned before this model is chosen; without it the choice is
        // refused.
        QVERIFY_THROWS_EXCEPTION(EPdvSATErro, sat.SetModelo(mfe_Integrador_XML));
        sat.Integrador = m_integrador.get();
        sat.SetModelo(mfe_Integrador_XML);
        QCOMPARE(sat.ModeloStr(), QStringLiteral("MFe_Integrador_XML"));
        // Choosing the model puts the component's own listener in place of m_eventos. The end of
        // this test checks that the former one comes back.
        QVERIFY(m_integrador->Eventos != &m_eventos);

        // Not initialised: refused before anything is sent.
        TEnviarPagamento p;
        try {
            // EnviarPagamento is called on the driver class. The static_cast is unchecked and
            // holds only while mfe_Integrador_XML is the chosen model.
            std::unique_ptr<TRespostaPagamento> r(static_cast<TPdvSATMFe_integrador_XML &>(sat.SAT()).EnviarPagamento(p));
            QFAIL("no failure");
        } catch (const EPdvSATErro &e) {
            QCOMPARE(e.message(), QStringLiteral("PdvSAT não foi inicializado corretamente"));
        }
        sat.Inicializar();

        m_emulador->roteiro(resposta(Modo::Retorno, QStringLiteral("{sessao}|08000|MF-e em operação")));
        sat.ConsultarSAT();
        QCOMPARE(sat.Resposta.codigoDeRetorno, 8000);
        // Index 0 also proves that the refused payment above left no request. From here on the
        // index follows the order of the calls: query 0, sale 1, cancellation 2, code change 3.
        const QString consulta = m_emulador->pedidos().value(0);
        // The query carries the session number and no other parameter, so the activation code is
        // not sent with it.
        QCOMPARE(consulta.count(QStringLiteral("<Parametro>")), 1);
        QCOMPARE(valorDe(consulta, QStringLiteral("numeroSessao")), QString::number(sat.numeroSessao()));
        QVERIFY(consulta.contains(QStringLiteral("<Metodo Nome=\"ConsultarMFe\">")));

        m_emulador->roteiro(resposta(Modo::Retorno, QStringLiteral("{sessao}|06010|1999|Rejeitado|||")));
        // Line breaks and indentation between tags must go, while the tab after <ide> stays. The
        // driver also puts an XML declaration in front and wraps the whole in CDATA.
        sat.EnviarDadosVenda(QByteArray("<CFe>\r\n   <infCFe versaoDadosEnt=\"0.08\">\n      <ide>\t<CNPJ>1</CNPJ></ide>\n"
                                        "   </infCFe>\r\n</CFe>"));
        const QString venda = m_emulador->pedidos().value(1);
        const QString dados = valorDe(venda, QStringLiteral("dadosVenda"));
        QVERIFY2(dados.startsWith(QStringLiteral("<![CDATA[<?xml")) && dados.endsWith(QStringLiteral("</CFe>]]>")), qPrintable(dados));
        QVERIFY(dados.contains(QStringLiteral("<CFe><infCFe versaoDadosEnt=\"0.08\"><ide>\t<CNPJ>1</CNPJ></ide></infCFe></CFe>")));
        QCOMPARE(valorDe(venda, QStringLiteral("nrDocumento")), valorDe(venda, QStringLiteral("numeroSessao")));
        QCOMPARE(valorDe(venda, QStringLiteral("codigoDeAtivacao")), QStringLiteral("CODIGO-MFE-1"));

        m_emulador->roteiro(resposta(Modo::Retorno, QStringLiteral("{sessao}|07000|0000|Cancelado|||")));
        // The key is given with its CFe prefix and must be sent without it.
        sat.CancelarUltimaVenda("CFe35260111222333000181599000040190000011234561", "<CFeCanc/>");
        QCOMPARE(valorDe(m_emulador->pedidos().value(2), QStringLiteral("chave")),
                 QStringLiteral("35260111222333000181599000040190000011234561"));

        m_emulador->roteiro(resposta(Modo::Retorno, QStringLiteral("{sessao}|18000|Trocado|||")));
        // The empty first argument makes the component use the activation code from its listener,
        // so CODIGO-MFE-1 is expected as the current code.
        sat.TrocarCodigoDeAtivacao(QByteArray(), 2, "NOVO-1");
        const QString troca = m_emulador->pedidos().value(3);
        QCOMPARE(valorDe(troca, QStringLiteral("codigoDeAtivacao")), QStringLiteral("CODIGO-MFE-1"));
        QCOMPARE(valorDe(troca, QStringLiteral("confNovoCodigo")), QStringLiteral("NOVO-1"));
        // The integrator's lines went into the component's log; no secret among them.
        QVERIFY(!ev.linhas.filter(QStringLiteral("Sessão: ")).isEmpty());
        QVERIFY(!ev.linhas.join(QLatin1Char('\n')).contains(QStringLiteral("CODIGO-MFE-1")));

        try {
            sat.ConsultarUltimaSessaoFiscal();
            QFAIL("no failure");
        } catch (const EPdvSATErro &e) {
            QVERIFY(e.message().startsWith(
                QStringLiteral("Procedure: ConsultarUltimaSessaoFiscal \r\n não implementada para o SAT: MFe_Integrador_XML\r\n")));
        }

        // A payment message runs in a frame of the component; its XML reply is one field.
        m_emulador->roteiro(respostaVFPe(QStringLiteral("<IDPagamento>31</IDPagamento>")));
        std::unique_ptr<TRespostaPagamento> r(static_cast<TPdvSATMFe_integrador_XML &>(sat.SAT()).EnviarPagamento(p));
        QCOMPARE(r->IDPagamento, 31);
        QCOMPARE(sat.Resposta.RetornoLst.size(), 1);
        QVERIFY(!sat.AguardandoResposta());

        // The integrator outlives sat and ev, which are local to this test. Dropping the model
        // makes it give back the earlier listener, so Eventos is not left pointing at a destroyed
        // object.
        sat.DesInicializar();
        sat.SetModelo(satNenhum);
        QCOMPARE(m_integrador->Eventos, &m_eventos);
    }

    // Blanks and line breaks between tags vanish and a run of spaces inside text shrinks to one,
    // so "x    y" becomes "x y". With the second argument true, three bars are added inside the
    // CDATA section after the XML.
    void limparXml()
    {
        QCOMPARE(TPdvSATMFe_integrador_XML::LimparXML(QStringLiteral("<a>\r\n  <b>x    y</b> <c/>\n</a>")),
                 QStringLiteral("<![CDATA[<a><b>x y</b><c/></a>]]>"));
        QCOMPARE(TPdvSATMFe_integrador_XML::LimparXML(QStringLiteral("<config/>"), true), QStringLiteral("<![CDATA[<config/>|||]]>"));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it
// for the slots to be found.
PDV_TEST_GUILESS_MAIN(TstPdvIntegrador)
#include "tst_pdvintegrador.moc"
