/*
 * Reports sales and cancellations to the mall's client program through text files. A request is
 * first built in memory as "key = value" lines, then troca writes it, starts the client and waits
 * for the reply lines, and the caller interprets them. The order matters: validation errors are
 * thrown before a file is touched, and old files go before the client starts, so a stale reply is
 * not taken for the new one. A sale returns its status to the caller, while a cancellation throws
 * unless the status is "OK".
 */
#include "ibasi.h"

#include <cloud/zeltonuvemapi.h>
#include <core/screenhelpers.h>
#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>
#include <QtCore/QStringConverter>
#include <QtCore/QThread>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

namespace {

// A tie goes to the even cent: 10.125 gives 1012 and 10.135 gives 1014.
qint64 ibasiCentavos(Currency valor)
{
    return (valor * 100).roundHalfEven();
}

// Pads with zeros on the left for fixed-width fields: 7 at width 3 gives "007".
QString ibasiZeros(qint64 n, int largura)
{
    return QString::number(n).rightJustified(largura, QLatin1Char('0')).left(largura);
}

// A text read as a whole number; anything else is 0.
qint64 ibasiNumero(const QString &texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Pads with spaces or cuts to exactly the width, so a long name does not shift the fields after
// it.
QString ibasiTexto(const QString &texto, int largura)
{
    return texto.leftJustified(largura, QLatin1Char(' '), true);
}

QString ibasiData(const QDate &d)
{
    return d.toString(QStringLiteral("ddMMyyyy"));
}

// A five-character key plus " = " puts the value at position 8, the position ibasiValor counts on.
QString ibasiLinha(const char *chave, const QString &valor)
{
    return QLatin1String(chave) + QStringLiteral(" = ") + valor;
}

// Drops the key and separator: "00-01 = OK" gives "OK". A line of eight characters or fewer gives
// an empty text.
QString ibasiValor(const QString &linha)
{
    return linha.mid(8);
}

// The mall's client reads the Windows code page.
QByteArray ibasiAnsi(const QStringList &linhas)
{
    QStringEncoder codificador(QStringConverter::Latin1);
    QByteArray r;
    for (const QString &l : linhas)
        r += codificador.encode(l) + QByteArrayLiteral("\r\n");
    return r;
}

// Restores the cursor on every way out of the scope, exceptions included. Qt stacks override
// cursors, so each set needs its own restore.
struct IbasiAmpulheta {
    IbasiAmpulheta() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~IbasiAmpulheta() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

// One pass sorts the parcels into four sums and collects the cheque and slip details, because the
// totals stand before the details in the request. A group without a positive sum gets no line, and
// a method outside the switch enters no sum.
QStringList IbasiRequisicaoVenda(const TVendaIbasi &venda)
{
    Currency dinheiro, cheques, forma3, boletos;
    QStringList linhasCheque, linhasBoleto;
    for (const TParcelaIbasi &p : venda.FParcelas) {
        switch (p.FForma) {
        case 1:
            // The change is taken off the cash: 50.00 received with 12.50 of change reports 37.50.
            // A cash parcel not above the change adds nothing.
            if (venda.FTroco < p.FValor)
                dinheiro += p.FValor - venda.FTroco;
            break;
        case 2:
            if (p.FBanco.trimmed().isEmpty() || p.FAgencia.trimmed().isEmpty() || p.FConta.trimmed().isEmpty()
                || p.FCheque == 0)
                throw PdvError(QStringLiteral("Favor verificar as informações do cheque(Banco, Agência, Conta, Número) "
                                              "para resgistro no IShop!"));
            cheques += p.FValor;
            // Fields without separators, recognised by position alone: bank 3, branch 4, account
            // 10, number 6, cents 10, name 40, document 14 and date 8. Changing one width moves
            // all that follow.
            linhasCheque << ibasiZeros(ibasiNumero(p.FBanco), 3) + ibasiZeros(ibasiNumero(p.FAgencia), 4)
                                + p.FConta.trimmed().rightJustified(10, QLatin1Char('0')) + ibasiZeros(p.FCheque, 6)
                                + ibasiZeros(ibasiCentavos(p.FValor), 10) + ibasiTexto(p.FNome, 40)
                                + ibasiTexto(p.FInscricao, 14) + ibasiData(p.FVencimento);
            break;
        case 3: forma3 += p.FValor; break;
        // These methods have no group of their own and are reported with the cash, with no change
        // taken off.
        case 4:
        case 5:
        case 6:
        case 8:
        case 9:
        case -4: dinheiro += p.FValor; break;
        case 7:
            boletos += p.FValor;
            linhasBoleto << ibasiZeros(ibasiNumero(p.FBanco), 3) + ibasiZeros(ibasiNumero(p.FAgencia), 4)
                                + ibasiZeros(ibasiNumero(p.FCedente), 10) + ibasiZeros(ibasiNumero(p.FNossoNro), 10)
                                + ibasiZeros(ibasiCentavos(p.FValor), 10) + ibasiTexto(venda.FFuncionario, 40)
                                + ibasiTexto(venda.FInscricao, 14) + ibasiData(p.FVencimento);
            break;
        default: break;
        }
    }
    QStringList r{
        ibasiLinha("00-00", QStringLiteral("VENDA")),
        ibasiLinha("02-00", venda.FFuncionario),
        ibasiLinha("03-00", QStringLiteral("0")),
        ibasiLinha("04-00", venda.FInscricao),
        ibasiLinha("05-00", ibasiData(venda.FEmissao)),
        ibasiLinha("06-00", QString::number(ibasiCentavos(venda.FTotal - venda.FDevolucao - venda.FCredito)))};
    if (dinheiro > Currency())
        r << ibasiLinha("07-00", ibasiZeros(ibasiCentavos(dinheiro), 11));
    if (cheques > Currency())
        r << ibasiLinha("08-00", ibasiZeros(ibasiCentavos(cheques), 11));
    if (forma3 > Currency())
        r << ibasiLinha("10-00", ibasiZeros(ibasiCentavos(forma3), 11));
    r << ibasiLinha("11-00", QString::number(venda.FCodigo));
    if (boletos > Currency())
        r << ibasiLinha("12-00", QString::number(ibasiCentavos(boletos)));
    r << ibasiLinha("13-00", ibasiZeros(venda.FVendedor, 4));
    if (cheques > Currency())
        for (int k = 0; k < linhasCheque.size(); ++k)
            r << QStringLiteral("09-%1 = ").arg(k, 2, 10, QLatin1Char('0')) + linhasCheque.at(k);
    if (boletos > Currency())
        for (int k = 0; k < linhasBoleto.size(); ++k)
            r << QStringLiteral("14-%1 = ").arg(k, 2, 10, QLatin1Char('0')) + linhasBoleto.at(k);
    return r;
}

// Uses the same "VENDA" message type as a sale; what marks the cancellation is the minus sign
// before the sale's authentication.
QStringList IbasiRequisicaoCancelamento(const TCancelaVendaIbasi &venda)
{
    return {ibasiLinha("00-00", QStringLiteral("VENDA")),
            ibasiLinha("03-00", QStringLiteral("-") + venda.FAutenticacao), ibasiLinha("04-00", venda.FInscricao),
            ibasiLinha("05-00", ibasiData(venda.FData)),
            ibasiLinha("06-00", ibasiZeros(ibasiCentavos(venda.FValor), 11))};
}

// value() gives an empty text for a missing line, so a short reply ends as "ERRO". "00-01 = OK"
// followed by "01-00 = 123" gives the authentication "123"; with another status the text goes to
// Detalhe alone.
MallSaleReply IbasiRespostaVenda(const QStringList &linhas)
{
    const QString linha1 = linhas.value(1);
    MallSaleReply r;
    QString mensagem;
    if (!linha1.startsWith(QLatin1String("00-01"))) {
        r.Status = QStringLiteral("ERRO");
    } else {
        r.Status = ibasiValor(linha1).trimmed();
        mensagem = linhas.value(2);
        if (mensagem.startsWith(QLatin1String("00-02")) || mensagem.startsWith(QLatin1String("01-00")))
            mensagem = ibasiValor(mensagem);
    }
    r.Detalhe = mensagem;
    if (r.Status.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0)
        r.Autenticacao = mensagem;
    return r;
}

TClienteIbasi::TClienteIbasi()
    : Pasta(configuracaoInstalacao(QStringLiteral("IBASI_PASTA"), QStringLiteral("/opt/iBASi/iShopp/bin")).trimmed())
{
    // Pasta is already set by the initializer list, and the default command needs it. The quotes
    // keep a path with spaces in one piece when splitCommand takes the command apart.
    Comando = configuracaoInstalacao(
        QStringLiteral("IBASI_COMANDO"),
        QStringLiteral("java -jar \"%1\"").arg(QDir(Pasta).filePath(QStringLiteral("iShoppClient.jar"))));
}

QString TClienteIbasi::Programa() const
{
    return QDir(Pasta).filePath(QStringLiteral("iShoppClient.jar"));
}
QString TClienteIbasi::ArquivoEnvio() const
{
    return QDir(Pasta).filePath(QStringLiteral("ISHOPP.ENV"));
}
QString TClienteIbasi::ArquivoRetorno() const
{
    return QDir(Pasta).filePath(QStringLiteral("ISHOPP.RET"));
}

bool TClienteIbasi::Instalado() const
{
    return QFileInfo::exists(Programa());
}

QStringList TClienteIbasi::troca(const QStringList &requisicao) const
{
    QFile::remove(ArquivoEnvio());
    QFile::remove(ArquivoRetorno());
    // QSaveFile writes to a temporary file and renames it at commit, so the client cannot find
    // half a request under the final name.
    QSaveFile envio(ArquivoEnvio());
    const QByteArray texto = ibasiAnsi(requisicao);
    if (!envio.open(QIODevice::WriteOnly) || envio.write(texto) != texto.size() || !envio.commit())
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo ") + ArquivoEnvio());
    QStringList partes = QProcess::splitCommand(Comando);
    if (partes.isEmpty())
        throw PdvError(QStringLiteral("Comando do cliente da IBASI não configurado."));
    const QString programa = partes.takeFirst();
    if (!QProcess::startDetached(programa, partes, Pasta)) {
        // Without a running client the request must not stay behind, or a later start could report
        // it.
        QFile::remove(ArquivoEnvio());
        throw PdvError(QStringLiteral("Não foi possível iniciar o cliente da IBASI: ") + programa);
    }
    // The file is looked for before each pause, so a reply that is already there costs no waiting.
    // The sleep holds the calling thread.
    for (int k = 0; k < Tentativas && !QFileInfo::exists(ArquivoRetorno()); ++k)
        QThread::msleep(IntervaloMs);
    QFile::remove(ArquivoEnvio());
    QFile retorno(ArquivoRetorno());
    if (!retorno.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decodificador(QStringConverter::Latin1);
    QString conteudo = decodificador.decode(retorno.readAll());
    conteudo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList linhas = conteudo.split(QLatin1Char('\n'));
    // A final line break leaves an empty piece after the split, which is not a line of the reply.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    // An empty reply file becomes one empty line, because an empty list is reserved for no reply
    // at all.
    return linhas.isEmpty() ? QStringList{QString()} : linhas;
}

MallSaleReply TClienteIbasi::EnviaVenda(const TVendaIbasi &venda)
{
    const IbasiAmpulheta ampulheta;
    const QStringList linhas = troca(IbasiRequisicaoVenda(venda));
    if (linhas.isEmpty())
        return {};
    const MallSaleReply r = IbasiRespostaVenda(linhas);
    // A refused report keeps the reply for the mall's support; the next report removes it.
    if (r.Status.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0)
        QFile::remove(ArquivoRetorno());
    return r;
}

ServiceAnswer TClienteIbasi::EnviaCancelamento(const TCancelaVendaIbasi &venda)
{
    if (!Instalado())
        throw PdvError(QStringLiteral("Programa iShoppClient.jar não está instalado!"));
    const IbasiAmpulheta ampulheta;
    BloqueiaEntradaUsuario(true);
    // Unblocks the input on the normal return and on each throw below.
    struct Libera {
        ~Libera() { BloqueiaEntradaUsuario(false); }
    } libera;
    const QStringList linhas = troca(IbasiRequisicaoCancelamento(venda));
    if (linhas.isEmpty())
        throw PdvError(QStringLiteral("Erro ao cancelar a venda no shopping, favor verificar com a Ibasi!"));
    const QString linha1 = linhas.value(1);
    QString status, mensagem;
    if (!linha1.startsWith(QLatin1String("00-01"))) {
        status = QStringLiteral("ERRO");
        mensagem = ibasiValor(linha1);
    } else {
        status = ibasiValor(linha1).trimmed();
        mensagem = linhas.value(2);
    }
    // Removed before the status is judged, so a refused cancellation leaves no reply file, unlike
    // a refused sale.
    QFile::remove(ArquivoRetorno());
    if (status.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0)
        throw PdvError(mensagem.trimmed().isEmpty()
                           ? QStringLiteral("Erro ao cancelar a venda no shopping, favor verificar com a Ibasi!")
                           : mensagem);
    return {};
}
