// The tax authority's web services for a shop trying the program (README.md, "A shop on electronic
// notes"): the same judge the tests post to (SefazStub over SefazAutoridade), on the loopback.
//
//   vezidazozo-autoridade [--uf SP] [--csc ID:CSC]...
//       Writes what the station reads to reach it, each file where the program looks for it: the
//       server lists of the NF-e and NFC-e kits (system data folder: nfeServidoresHom.ini,
//       nfeServidoresProd.ini, nfceServidoresHom.ini, nfceServidoresProd.ini), the NF-e kit's schema
//       folders (data folder "Esquemas/"), its server certificate as the authority the station trusts
//       (NFE_CA_FILE of Credenciais.ini) and, when the station has none of the state, an
//       approximate-tax table. It touches no database and no other setting of the station. Then it
//       serves until SIGTERM, appending each decision to "autoridade/decisoes.txt" and each
//       registered event to "autoridade/eventos.txt" under the data root; its PID is in
//       "autoridade/autoridade.pid". Its ledger ("autoridade/livro.txt") is read again at the
//       next start, so numbers it authorised, cancelled or voided stay so.
//       --estacao RAIZ (repeatable): a further station of the shop, by its data root (that
//       station's PDV_DATA_ROOT); it gets the same files in its own folders, so every till of the
//       shop issues against this one authority and its one ledger.
//   vezidazozo-autoridade certificado ARQUIVO.pfx [--cnpj CNPJ] [--nome RAZAO] [--dias N] [--vencido]
//       A throw-away A1 certificate for the shop's CNPJ (default the example shop's), its password read
//       from PDV_SENHA_CERTIFICADO or the first line of the input: for the issuer record's "Importa".
//   vezidazozo-autoridade falha|silencia|perde SERVICO [VEZES] [--cstat 108|109] [--espera MS]
//       The running authority meets the next VEZES (1) posts of the service (autoriza, status,
//       consulta, evento, inutiliza) as told: "falha" answers the service stopped (108 by default,
//       109), "silencia" holds each post unanswered for MS (35000, longer than the kits wait) and
//       drops it, "perde" carries it out (the note authorised, the event registered, the range
//       voided) and then loses its answer the same way. Read at each post from "autoridade/ordens.txt".
//
// The roots are the program's (PDV_DATA_ROOT, PDV_USER_ROOT), its folders named after it.
#include <platform/autoridade/certificadosteste.h>
#include <platform/relogio.h>
#include <platform/autoridade/sefazstub.h>

#include <core/inifile.h>
#include <core/sistema.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include <unistd.h>
#include <sys/socket.h>
#include <csignal>
#include <cstdio>

namespace {

int g_sinalAutoridade[2] = {-1, -1};

void aoSinalAutoridade(int)
{
    const char c = 1;
    if (::write(g_sinalAutoridade[1], &c, 1) < 0) {
        // Nothing to do from a signal handler.
    }
}

void dizAutoridade(const QString &linha)
{
    static QTextStream s(stdout);
    s << linha << Qt::endl;
}

int falhaAutoridade(const QString &motivo)
{
    std::fprintf(stderr, "vezidazozo-autoridade: %s\n", qUtf8Printable(motivo));
    return 1;
}

bool gravaAutoridade(const QString &arquivo, const QByteArray &conteudo)
{
    QSaveFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size() && f.commit();
}

int certificado(const QStringList &args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("certificado"), QString());
    p.addPositionalArgument(QStringLiteral("arquivo"), QStringLiteral("the PFX file to write"));
    const QCommandLineOption cnpj(QStringLiteral("cnpj"), QString(), QStringLiteral("CNPJ"),
                                  QStringLiteral("11222333000181"));
    const QCommandLineOption nome(QStringLiteral("nome"), QString(), QStringLiteral("razao"),
                                  QStringLiteral("LOJA EMULADA LTDA"));
    const QCommandLineOption dias(QStringLiteral("dias"), QString(), QStringLiteral("N"), QStringLiteral("365"));
    const QCommandLineOption vencido(QStringLiteral("vencido"), QStringLiteral("valid only through 2020"));
    p.addOptions({cnpj, nome, dias, vencido});
    p.process(args);
    if (p.positionalArguments().size() != 2)
        return falhaAutoridade(QStringLiteral("uso: certificado ARQUIVO.pfx [--cnpj CNPJ] [--nome RAZAO] [--dias N] "
                                              "[--vencido]"));
    QString senha = qEnvironmentVariable("PDV_SENHA_CERTIFICADO");
    if (senha.isEmpty()) {
        QTextStream in(stdin);
        senha = in.readLine().trimmed();
    }
    if (senha.isEmpty())
        return falhaAutoridade(QStringLiteral("a senha do certificado vem de PDV_SENHA_CERTIFICADO ou da entrada"));
    const QFileInfo destino(p.positionalArguments().at(1));
    QTemporaryDir pasta;
    QString erro;
    const QString titular = p.value(nome) + QLatin1Char(':') + p.value(cnpj);
    const bool ok = p.isSet(vencido)
        ? CertificadosTeste::makeExpiredPkcs12(pasta.path(), QStringLiteral("loja"), titular, senha, &erro)
        : CertificadosTeste::makePkcs12(pasta.path(), QStringLiteral("loja"), titular, senha, &erro,
                                        qMax(1, p.value(dias).toInt()));
    if (!ok)
        return falhaAutoridade(erro);
    QFile pfx(pasta.filePath(QStringLiteral("loja.pfx")));
    if (!pfx.open(QIODevice::ReadOnly) || !QDir().mkpath(destino.absolutePath())
        || !gravaAutoridade(destino.absoluteFilePath(), pfx.readAll()))
        return falhaAutoridade(QStringLiteral("não foi possível gravar ") + destino.absoluteFilePath());
    // A key file, if only a throw-away one: its owner's alone.
    QFile::setPermissions(destino.absoluteFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    dizAutoridade(QStringLiteral("certificado: %1 (%2)").arg(destino.absoluteFilePath(), titular));
    return 0;
}

// The approximate-tax table the pre-issue checks ask for, with the example shop's NCMs, when the
// station has none of its state (a real one comes from the maker's storage).
void tabelaIbpt(const QString &pasta, const QString &uf)
{
    const QDir ibpt(pasta);
    QDir().mkpath(ibpt.path());
    if (!ibpt.entryList({QStringLiteral("TabelaIBPTax") + uf + QLatin1Char('*')}, QDir::Files).isEmpty())
        return;
    const QDate hoje = Relogio::hoje();
    const QString versao = hoje.toString(QStringLiteral("yy")) + QStringLiteral(".1.A");
    QString linhas = QStringLiteral("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;"
                                    "municipal;vigenciainicio;vigenciafim;chave;versao;fonte\r\n");
    for (const char *ncm : {"61051000", "61091000", "62034200", "61046200", "64039900"})
        linhas += QStringLiteral("%1;;0;Vestuario;13,45;21,10;18,00;0,00;%2;%3;LOCAL;%4;IBPT\r\n")
                      .arg(QLatin1String(ncm), hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")),
                           hoje.addYears(1).toString(QStringLiteral("dd/MM/yyyy")), versao);
    gravaAutoridade(ibpt.filePath(QStringLiteral("TabelaIBPTax") + uf + versao + QStringLiteral(".csv")), linhas.toLatin1());
}

int ordena(const QStringList &args, const QString &data)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("ordem"), QStringLiteral("falha, silencia or perde"));
    p.addPositionalArgument(QStringLiteral("servico"), QStringLiteral("autoriza, status, consulta, evento, inutiliza"));
    p.addPositionalArgument(QStringLiteral("vezes"), QStringLiteral("how many posts, 1 by default"));
    const QCommandLineOption cstat(QStringLiteral("cstat"), QString(), QStringLiteral("N"), QStringLiteral("108"));
    const QCommandLineOption espera(QStringLiteral("espera"), QString(), QStringLiteral("MS"), QStringLiteral("35000"));
    p.addOptions({cstat, espera});
    p.process(args);
    const QStringList pos = p.positionalArguments();
    bool ok = pos.size() == 2;
    const int vezes = pos.size() == 3 ? pos.at(2).toInt(&ok) : 1;
    if (!ok || pos.size() < 2 || pos.size() > 3)
        return falhaAutoridade(QStringLiteral("uso: falha|silencia|perde SERVICO [VEZES] [--cstat 108|109] [--espera MS]"));
    const QString pasta = data + QStringLiteral("autoridade/");
    QDir().mkpath(pasta);
    const QString &ordem = pos.at(0);
    const int valor = ordem == QLatin1String("falha") ? p.value(cstat).toInt() : p.value(espera).toInt();
    QString erro;
    if (!SefazStub::ordena(pasta + QStringLiteral("ordens.txt"), pos.at(1), ordem, vezes, valor, &erro))
        return falhaAutoridade(erro);
    dizAutoridade(QStringLiteral("%1 %2 %3 vez(es)").arg(ordem, pos.at(1)).arg(vezes));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The folders are the till's, named after it, not after this program.
    if (qEnvironmentVariableIsEmpty("PDV_SYSTEM_NAME"))
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
    if (qEnvironmentVariableIsEmpty("PDV_XSD_DIR"))
        qputenv("PDV_XSD_DIR", PDV_XSD_DIR);
    if (qEnvironmentVariableIsEmpty("PDV_NFCE_DICIONARIO"))
        qputenv("PDV_NFCE_DICIONARIO", PDV_NFCE_DICIONARIO);
    const QStringList args = QCoreApplication::arguments();
    const TSistema &sistema = *TSistema::GetInstance();
    if (args.size() > 1 && args.at(1) == QLatin1String("certificado"))
        return certificado(args);
    if (args.size() > 1
        && (args.at(1) == QLatin1String("falha") || args.at(1) == QLatin1String("silencia")
            || args.at(1) == QLatin1String("perde")))
        return ordena(args, sistema.GetPathData());

    QCommandLineParser opcoes;
    const QCommandLineOption ufOpcao(QStringLiteral("uf"), QStringLiteral("the shop's state"), QStringLiteral("UF"),
                                     QStringLiteral("SP"));
    const QCommandLineOption cscOpcao(QStringLiteral("csc"), QStringLiteral("a security code the shop registered"),
                                      QStringLiteral("ID:CSC"));
    const QCommandLineOption estacaoOpcao(QStringLiteral("estacao"),
                                          QStringLiteral("the data root of a further station of the shop"),
                                          QStringLiteral("RAIZ"));
    opcoes.addOptions({ufOpcao, cscOpcao, estacaoOpcao});
    opcoes.addHelpOption();
    opcoes.process(app);
    const QString uf = opcoes.value(ufOpcao).trimmed().toUpper();

    const QString data = sistema.GetPathData();
    const QString sys = sistema.GetPathDataSistema();
    const QString propria = QDir(data).absoluteFilePath(QStringLiteral("autoridade")) + QLatin1Char('/');
    if (!QDir().mkpath(propria) || !QDir().mkpath(sys))
        return falhaAutoridade(QStringLiteral("pastas em ") + data);

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_sinalAutoridade) != 0)
        return falhaAutoridade(QStringLiteral("socketpair"));
    std::signal(SIGTERM, aoSinalAutoridade);
    std::signal(SIGINT, aoSinalAutoridade);

    SefazStub sefaz;
    sefaz.semLimites();
    // What it authorised, cancelled and voided before a restart still stands.
    const QString livro = propria + QStringLiteral("livro.txt");
    sefaz.autoridade().defineLivro(livro);
    // Failures ordered for the next posts, by this program's command.
    sefaz.defineOrdens(propria + QStringLiteral("ordens.txt"));
    for (const QString &csc : opcoes.values(cscOpcao)) {
        const int id = csc.section(QLatin1Char(':'), 0, 0).toInt();
        const QString codigo = csc.section(QLatin1Char(':'), 1);
        if (id <= 0 || codigo.isEmpty())
            return falhaAutoridade(QStringLiteral("--csc ID:CSC, não ") + csc);
        sefaz.autoridade().registraCsc(id, codigo);
    }
    if (!sefaz.start())
        return falhaAutoridade(QStringLiteral("o servidor não iniciou"));

    const QString esquemas = data + QStringLiteral("Esquemas");
    // The consumer's links of the DANFCE (QR code and key look-up) name this authority too.
    const QString base = QString::fromUtf8(QUrl(sefaz.url(QStringLiteral("x"))).adjusted(QUrl::RemovePath).toEncoded());
    const QStringList qrcode{uf + QStringLiteral("_6.0=") + base + QStringLiteral("/qrcode"),
                             QStringLiteral("[URLCONSULTACHAVE]"), uf + QLatin1Char('=') + base + QStringLiteral("/consulta")};
    const QStringList listas{QStringLiteral("nfeServidoresHom.ini"), QStringLiteral("nfeServidoresProd.ini"),
                             QStringLiteral("nfceServidoresHom.ini"), QStringLiteral("nfceServidoresProd.ini")};
    // The server's certificate outlives the server's own temporary copy.
    const QString ca = propria + QStringLiteral("autoridade.crt");
    QFile::remove(ca);
    if (!QFile::copy(sefaz.certificatePath(), ca))
        return falhaAutoridade(QStringLiteral("certificado da autoridade em ") + ca);
    // This station's folders, then each further station's, laid out the same under its own root.
    QStringList pastasDados{data};
    for (const QString &raiz : opcoes.values(estacaoOpcao))
        pastasDados << QDir(raiz).absoluteFilePath(QStringLiteral("Zelto")) + QLatin1Char('/');
    for (const QString &pastaDados : pastasDados) {
        const QString pastaSistema = pastaDados + sistema.GetNomeSistema() + QLatin1Char('/');
        if (!QDir().mkpath(pastaSistema))
            return falhaAutoridade(QStringLiteral("pastas em ") + pastaDados);
        // Made anew on every start: the package is linked from the build, which may have moved.
        const QString esquemasEstacao = pastaDados + QStringLiteral("Esquemas");
        QDir(esquemasEstacao).removeRecursively();
        if (!SefazStub::montaEsquemas(esquemasEstacao))
            return falhaAutoridade(QStringLiteral("esquemas em ") + esquemasEstacao);
        for (const QString &nome : listas)
            sefaz.escreveServidores(pastaSistema + nome, uf, {},
                                    nome.startsWith(QLatin1String("nfce")) ? qrcode : QStringList());
        TIniFile credenciais(pastaSistema + QStringLiteral("Credenciais.ini"));
        credenciais.SetSomenteDono(true);
        credenciais.WriteString(QStringLiteral("Credenciais"), QStringLiteral("NFE_CA_FILE"), ca);
        tabelaIbpt(pastaDados + QStringLiteral("IBPT/"), uf);
        if (pastaDados != data)
            dizAutoridade(QStringLiteral("estação: ") + pastaSistema);
    }

    const QString decisoes = propria + QStringLiteral("decisoes.txt");
    const QString eventos = propria + QStringLiteral("eventos.txt");
    gravaAutoridade(propria + QStringLiteral("autoridade.pid"), QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    dizAutoridade(QStringLiteral("servidores: ") + sys + listas.join(QStringLiteral(", ")));
    dizAutoridade(QStringLiteral("esquemas: ") + esquemas);
    dizAutoridade(QStringLiteral("autoridade confiada: ") + ca + QStringLiteral(" (NFE_CA_FILE em ") + sys
                  + QStringLiteral("Credenciais.ini)"));
    dizAutoridade(QStringLiteral("decisões: ") + decisoes);
    dizAutoridade(QStringLiteral("livro: ") + livro);
    dizAutoridade(QStringLiteral("pid %1").arg(QCoreApplication::applicationPid()));
    dizAutoridade(QStringLiteral("porta %1").arg(QUrl(sefaz.url(QStringLiteral("x"))).port()));

    // Each new line of the ledger, appended: the decisions (key, status, reason) and the events.
    qsizetype anotadas = 0, anotados = 0;
    const auto anota = [&] {
        const QList<SefazAutoridade::Decisao> todas = sefaz.autoridade().decisoes();
        if (todas.size() > anotadas) {
            QFile f(decisoes);
            if (f.open(QIODevice::Append | QIODevice::Text))
                for (; anotadas < todas.size(); ++anotadas) {
                    const SefazAutoridade::Decisao &d = todas.at(anotadas);
                    f.write(QStringLiteral("%1 %2 %3\n").arg(d.chave).arg(d.cStat).arg(d.xMotivo).toUtf8());
                }
        }
        const QStringList registrados = sefaz.autoridade().eventos();
        if (registrados.size() > anotados) {
            QFile f(eventos);
            if (f.open(QIODevice::Append | QIODevice::Text))
                for (; anotados < registrados.size(); ++anotados)
                    f.write(registrados.at(anotados).toUtf8() + '\n');
        }
    };
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, anota);
    relogio.start(100);
    QSocketNotifier fim(g_sinalAutoridade[0], QSocketNotifier::Read);
    QObject::connect(&fim, &QSocketNotifier::activated, [&] {
        anota();
        QFile::remove(propria + QStringLiteral("autoridade.pid"));
        app.quit();
    });
    return app.exec();
}
