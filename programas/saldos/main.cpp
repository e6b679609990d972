// The cashback platform, the PIX provider and the cloud's gift cards as one stand-in program on the
// loopback (README.md beside it):
//   vezidazozo-saldos [--pasta P] inicia [--porta N] [--porta-nuvem N] [--aguarda] [--percentual N]
//                     [--cliente ID] [--chave KEY] [--usuario U] [--senha S] [--conta UID]...
//                     [--token T] [--contrato C]
//   vezidazozo-saldos [--pasta P] paga ID                 the customer pays PIX charge ID
//   vezidazozo-saldos [--pasta P] credita DOCUMENTO VALOR  cashback the customer earned elsewhere
//   vezidazozo-saldos [--pasta P] ativa CARTAO VALOR       a gift card sold and activated
//   vezidazozo-saldos [--pasta P] falha cashback|pix|presente VEZES [TEXTO]
//   vezidazozo-saldos [--pasta P] falha presente lancamento VEZES [TEXTO]   gift-card posts refused
//   vezidazozo-saldos [--pasta P] perde [cashback|presente] VEZES   posts taken, their answers lost
//   vezidazozo-saldos [--pasta P] perde presente lancamento VEZES
//   vezidazozo-saldos [--pasta P] livro
// "inicia" serves until SIGTERM; its PID is in saldos.pid of the folder. It writes the station's
// PIX_BASE_ADDRESS, PIX_CA_FILE, CASHBACK_CA_FILE, WEBSERVICE_URL, CLOUD_TOKEN and CONTRATO
// (Credenciais.ini) and touches no database.
// Ends 0 when done, 1 when refused (the reason on stderr), 2 on bad usage.
#include <platform/saldos/servidorsaldos.h>

#include <core/inifile.h>
#include <core/sistema.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSaveFile>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTextStream>

#include <unistd.h>
#include <sys/socket.h>
#include <cmath>
#include <csignal>

namespace {

int g_sinalSaldos[2] = {-1, -1};

void aoSinalSaldos(int)
{
    const char c = 1;
    if (::write(g_sinalSaldos[1], &c, 1) < 0) {
        // Nothing to do from a signal handler.
    }
}

int usoSaldos(QTextStream &err)
{
    err << "uso: vezidazozo-saldos [--pasta P] inicia [--porta N] [--porta-nuvem N] [--aguarda] [--percentual N] "
           "[--cliente ID] [--chave KEY] [--usuario U] [--senha S] [--conta UID]... [--token T] [--contrato C]\n"
           "     vezidazozo-saldos [--pasta P] paga ID\n"
           "     vezidazozo-saldos [--pasta P] credita DOCUMENTO VALOR\n"
           "     vezidazozo-saldos [--pasta P] ativa CARTAO VALOR\n"
           "     vezidazozo-saldos [--pasta P] falha cashback|pix|presente VEZES [TEXTO]\n"
           "     vezidazozo-saldos [--pasta P] falha presente lancamento VEZES [TEXTO]\n"
           "     vezidazozo-saldos [--pasta P] perde [cashback|presente] VEZES\n"
           "     vezidazozo-saldos [--pasta P] perde presente lancamento VEZES\n"
           "     vezidazozo-saldos [--pasta P] livro"
        << Qt::endl;
    return 2;
}

QString segredoSaldos()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36)
           + QString::number(QRandomGenerator::system()->generate64(), 36);
}

QString reaisSaldosMain(qint64 centavos)
{
    return QStringLiteral("%1%2,%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(std::llabs(centavos) / 100)
        .arg(std::llabs(centavos) % 100, 2, 10, QLatin1Char('0'));
}

// "15,00", "15.00" or "15" in cents; -1 when it is not an amount.
qint64 centavosDoTexto(QString t)
{
    t = t.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v >= 0 ? qint64(std::llround(v * 100)) : -1;
}

// One of the station's installation settings, as the program reads it (`sys`: its system folder).
QString daEstacao(const QString &sys, const char *chave)
{
    const QByteArray env = QByteArrayLiteral("PDV_") + chave;
    if (qEnvironmentVariableIsSet(env.constData()))
        return qEnvironmentVariable(env.constData()).trimmed();
    const QString ini = sys + QStringLiteral("Credenciais.ini");
    return QFile::exists(ini)
               ? TIniFile(ini).ReadString(QStringLiteral("Credenciais"), QLatin1String(chave), QString()).trimmed()
               : QString();
}

// The credentials the stations are given, kept in the folder for the owner only, so a restart
// keeps them; what the command line names replaces them.
ServidorSaldos::Acesso acessoSaldos(const QString &arquivo, const QString &sys, const QStringList &args, int &i,
                                    bool &ok, quint16 &porta, quint16 &portaNuvem)
{
    ServidorSaldos::Acesso a;
    TIniFile ini(arquivo);
    ini.SetSomenteDono(true);
    const QString s = QStringLiteral("Acesso");
    a.clienteCashback = ini.ReadString(s, QStringLiteral("CASHBACK_CLIENTE"), QString());
    a.chaveCashback = ini.ReadString(s, QStringLiteral("CASHBACK_CHAVE"), QString());
    a.usuarioPix = ini.ReadString(s, QStringLiteral("PIX_USUARIO"), QString());
    a.senhaPix = ini.ReadString(s, QStringLiteral("PIX_SENHA"), QString());
    const QString contas = ini.ReadString(s, QStringLiteral("PIX_CONTAS"), QString());
    // The installation's cloud token and contract: the station's own when it has them.
    a.tokenNuvem = ini.ReadString(s, QStringLiteral("NUVEM_TOKEN"), daEstacao(sys, "CLOUD_TOKEN"));
    a.contratoNuvem = ini.ReadString(s, QStringLiteral("NUVEM_CONTRATO"), daEstacao(sys, "CONTRATO"));
    QStringList contasDadas;
    ok = true;
    for (; i < args.size(); ++i) {
        const QString &o = args.at(i);
        const bool valor = i + 1 < args.size();
        if (o == QLatin1String("--aguarda"))
            a.pagaNaLeitura = false;
        else if (o == QLatin1String("--porta") && valor)
            porta = quint16(args.at(++i).toUInt());
        else if (o == QLatin1String("--porta-nuvem") && valor)
            portaNuvem = quint16(args.at(++i).toUInt());
        else if (o == QLatin1String("--token") && valor)
            a.tokenNuvem = args.at(++i);
        else if (o == QLatin1String("--contrato") && valor)
            a.contratoNuvem = args.at(++i);
        else if (o == QLatin1String("--percentual") && valor)
            a.percentualCashback = qBound(0, args.at(++i).toInt(), 100);
        else if (o == QLatin1String("--cliente") && valor)
            a.clienteCashback = args.at(++i);
        else if (o == QLatin1String("--chave") && valor)
            a.chaveCashback = args.at(++i);
        else if (o == QLatin1String("--usuario") && valor)
            a.usuarioPix = args.at(++i);
        else if (o == QLatin1String("--senha") && valor)
            a.senhaPix = args.at(++i);
        else if (o == QLatin1String("--conta") && valor)
            contasDadas << args.at(++i);
        else {
            ok = false;
            return a;
        }
    }
    a.contasPix = contasDadas.isEmpty() ? contas.split(QLatin1Char(','), Qt::SkipEmptyParts) : contasDadas;
    // Never a built-in secret: what nobody gave is drawn once.
    for (QString *v : {&a.clienteCashback, &a.chaveCashback, &a.usuarioPix, &a.senhaPix, &a.tokenNuvem})
        if (v->isEmpty())
            *v = segredoSaldos();
    if (a.contasPix.isEmpty())
        a.contasPix << QStringLiteral("CONTA-") + segredoSaldos().left(8).toUpper();
    ini.WriteString(s, QStringLiteral("CASHBACK_CLIENTE"), a.clienteCashback);
    ini.WriteString(s, QStringLiteral("CASHBACK_CHAVE"), a.chaveCashback);
    ini.WriteString(s, QStringLiteral("PIX_USUARIO"), a.usuarioPix);
    ini.WriteString(s, QStringLiteral("PIX_SENHA"), a.senhaPix);
    ini.WriteString(s, QStringLiteral("PIX_CONTAS"), a.contasPix.join(QLatin1Char(',')));
    if (a.contratoNuvem.trimmed().isEmpty())
        a.contratoNuvem = QString::number(100000 + QRandomGenerator::system()->bounded(900000));
    ini.WriteString(s, QStringLiteral("NUVEM_TOKEN"), a.tokenNuvem);
    ini.WriteString(s, QStringLiteral("NUVEM_CONTRATO"), a.contratoNuvem);
    return a;
}

int inicia(const QString &pasta, const QStringList &args, QTextStream &out, QTextStream &err)
{
    int i = 0;
    bool ok = false;
    quint16 porta = 0, portaNuvem = 0;
    QDir().mkpath(pasta);
    const QString acesso = QDir(pasta).filePath(QStringLiteral("acesso.ini"));
    const QString sys = TSistema::GetInstance()->GetPathDataSistema();
    const ServidorSaldos::Acesso a = acessoSaldos(acesso, sys, args, i, ok, porta, portaNuvem);
    if (!ok)
        return usoSaldos(err);
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_sinalSaldos) != 0) {
        err << "socketpair" << Qt::endl;
        return 1;
    }
    std::signal(SIGTERM, aoSinalSaldos);
    std::signal(SIGINT, aoSinalSaldos);
    ServidorSaldos servidor(pasta, a, porta, portaNuvem);
    QString erro;
    if (!servidor.inicia(&erro)) {
        err << "o servidor não iniciou: " << erro << Qt::endl;
        return 1;
    }
    // The server's certificate outlives the server's own temporary copy.
    const QString ca = QDir(pasta).filePath(QStringLiteral("saldos.crt"));
    QFile::remove(ca);
    if (!QFile::copy(servidor.certificado(), ca)) {
        err << "certificado não gravado: " << ca << Qt::endl;
        return 1;
    }
    QDir().mkpath(sys);
    TIniFile credenciais(sys + QStringLiteral("Credenciais.ini"));
    credenciais.SetSomenteDono(true);
    credenciais.WriteString(QStringLiteral("Credenciais"), QStringLiteral("PIX_BASE_ADDRESS"), servidor.urlPix());
    credenciais.WriteString(QStringLiteral("Credenciais"), QStringLiteral("PIX_CA_FILE"), ca);
    credenciais.WriteString(QStringLiteral("Credenciais"), QStringLiteral("CASHBACK_CA_FILE"), ca);
    credenciais.WriteString(QStringLiteral("Credenciais"), QStringLiteral("WEBSERVICE_URL"), servidor.urlNuvem());
    credenciais.WriteString(QStringLiteral("Credenciais"), QStringLiteral("CLOUD_TOKEN"), a.tokenNuvem);
    credenciais.WriteString(QStringLiteral("Credenciais"), QStringLiteral("CONTRATO"), a.contratoNuvem);
    const QString pid = QDir(pasta).filePath(QStringLiteral("saldos.pid"));
    QSaveFile f(pid);
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n') < 0
        || !f.commit()) {
        err << "Arquivo do PID não gravado: " << pid << Qt::endl;
        return 1;
    }
    out << "cashback: " << servidor.urlCashback() << " (CSB_URL do programa de cashback)\n"
        << "pix: " << servidor.urlPix() << " (PIX_BASE_ADDRESS em " << sys << "Credenciais.ini)\n"
        << "certificado: " << ca << "\n"
        << "credenciais: " << acesso << "\n"
        << "nuvem: " << servidor.urlNuvem() << " (WEBSERVICE_URL, CLOUD_TOKEN e CONTRATO em " << sys
        << "Credenciais.ini)\n"
        << "pagamento PIX: " << (a.pagaNaLeitura ? "na primeira consulta" : "pelo comando paga") << "\n"
        << "livros: " << QDir(pasta).filePath(QStringLiteral("cashback")) << ", "
        << QDir(pasta).filePath(QStringLiteral("pix")) << ", " << QDir(pasta).filePath(QStringLiteral("presente"))
        << "\n"
        << "pid " << QCoreApplication::applicationPid() << "\n"
        << "porta " << servidor.porta() << Qt::endl;
    QSocketNotifier fim(g_sinalSaldos[0], QSocketNotifier::Read);
    QObject::connect(&fim, &QSocketNotifier::activated, [&] {
        QFile::remove(pid);
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The folders are the till's, named after it, not after this program.
    if (qEnvironmentVariableIsEmpty("PDV_SYSTEM_NAME"))
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
    QStringList args = QCoreApplication::arguments().mid(1);
    QString pasta = TSistema::GetInstance()->GetPathData() + QStringLiteral("saldos");
    if (args.size() >= 2 && args.first() == QLatin1String("--pasta")) {
        pasta = args.at(1);
        args = args.mid(2);
    }
    if (args.isEmpty())
        return usoSaldos(err);
    const QString comando = args.takeFirst();
    const QString livroCashback = QDir(pasta).filePath(QStringLiteral("cashback"));
    const QString livroPix = QDir(pasta).filePath(QStringLiteral("pix"));
    const QString livroPresente = QDir(pasta).filePath(QStringLiteral("presente"));

    if (comando == QLatin1String("inicia"))
        return inicia(pasta, args, out, err);
    if (comando == QLatin1String("paga") && args.size() == 1) {
        const RespostaServico r = PixEmulator(livroPix).Paga(args.first());
        if (!r.ok) {
            err << r.erro << Qt::endl;
            return 1;
        }
        out << "Cobrança " << args.first() << " paga" << Qt::endl;
        return 0;
    }
    if (comando == QLatin1String("credita") && args.size() == 2) {
        const qint64 centavos = centavosDoTexto(args.at(1));
        QString documento;
        for (const QChar c : args.first())
            if (c.isDigit())
                documento += c;
        if (centavos <= 0 || documento.isEmpty()) {
            err << "documento e valor acima de zero" << Qt::endl;
            return 1;
        }
        CashbackEmulator livro(livroCashback);
        livro.Credita(documento, centavos);
        out << "Saldo de " << documento << ": R$ " << reaisSaldosMain(livro.Saldo(documento)) << Qt::endl;
        return 0;
    }
    if (comando == QLatin1String("ativa") && args.size() == 2) {
        const qint64 centavos = centavosDoTexto(args.at(1));
        const QString cartao = args.first().trimmed();
        bool numero = false;
        cartao.toLongLong(&numero);
        if (centavos <= 0 || !numero) {
            err << "cartão numérico e valor acima de zero" << Qt::endl;
            return 1;
        }
        CartaoPresenteEmulator livro(livroPresente);
        // One activation per card: a second one would be money out of nothing.
        if (livro.Saldo(cartao) >= 0) {
            err << "Cartão " << cartao << " já ativado" << Qt::endl;
            return 1;
        }
        livro.Ativa(cartao, centavos);
        out << "Saldo do cartão " << cartao << ": R$ " << reaisSaldosMain(livro.Saldo(cartao)) << Qt::endl;
        return 0;
    }
    // The gift card's posts alone: the balance reads before them are answered as usual.
    const bool soLancamento =
        args.size() >= 3 && args.at(0) == QLatin1String("presente") && args.at(1) == QLatin1String("lancamento");
    if (comando == QLatin1String("falha") && soLancamento && args.size() <= 4) {
        bool numero = false;
        const int vezes = args.at(2).toInt(&numero);
        if (!numero || vezes < 0)
            return usoSaldos(err);
        CartaoPresenteEmulator(livroPresente)
            .RecusaProximosLancamentos(vezes, args.value(3, CartaoPresenteEmulator::kLancamentoRecusado));
        return 0;
    }
    if (comando == QLatin1String("perde") && soLancamento && args.size() == 3) {
        bool numero = false;
        const int vezes = args.at(2).toInt(&numero);
        if (!numero || vezes < 0)
            return usoSaldos(err);
        // Only posts ever lose their answer: the same order as "perde presente".
        LivroServicoEmulator(livroPresente).PerdeProximasRespostas(vezes);
        return 0;
    }
    if (comando == QLatin1String("falha") && (args.size() == 2 || args.size() == 3)) {
        const QString servico = args.first();
        const QString livro = servico == QLatin1String("cashback") ? livroCashback
                              : servico == QLatin1String("pix")    ? livroPix
                              : servico == QLatin1String("presente") ? livroPresente
                                                                     : QString();
        if (livro.isEmpty())
            return usoSaldos(err);
        LivroServicoEmulator(livro).RecusaProximas(args.at(1).toInt(),
                                                  args.value(2, QStringLiteral("Serviço indisponível")));
        return 0;
    }
    if (comando == QLatin1String("perde") && (args.size() == 1 || args.size() == 2)) {
        const QString servico = args.size() == 2 ? args.first() : QStringLiteral("cashback");
        if (servico != QLatin1String("cashback") && servico != QLatin1String("presente"))
            return usoSaldos(err);
        LivroServicoEmulator(servico == QLatin1String("cashback") ? livroCashback : livroPresente)
            .PerdeProximasRespostas(args.last().toInt());
        return 0;
    }
    if (comando == QLatin1String("livro") && args.isEmpty()) {
        for (const auto &[nome, pastaLivro] : {std::pair{"cashback", livroCashback}, std::pair{"pix", livroPix},
                                                std::pair{"presente", livroPresente}})
            for (const LancamentoServico &l : LivroServicoEmulator(pastaLivro).Lancamentos())
                out << nome << ' ' << l.operacao << ' ' << l.chave << ' ' << l.conta << ' '
                    << reaisSaldosMain(l.centavos) << '\n';
        out.flush();
        return 0;
    }
    return usoSaldos(err);
}
