// The validator's answers over the integrator's folders, with its books in the ledger folder.
#include <platform/integrador/integradorvalidador.h>

#include <platform/roots.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>

#include <cmath>

namespace {

// Holds one order per line as method|mode|remaining count, written by OrdenaFalha and counted down
// by falhaDevida.
const QString kFalhasIntegrador = QStringLiteral("falhas-integrador.txt");

QString validadorDecodifica(const QString &t)
{
    // The ampersand comes last: "&amp;lt;" must end as the text "&lt;", and decoding it first
    // would turn that into "<".
    return QString(t)
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

QString validadorEscapa(const QString &t)
{
    return t.toHtmlEscaped();
}

// The station writes its requests in the single-byte code page; UTF-8 is read as such.
QString validadorTexto(const QByteArray &b)
{
    // Latin-1 gives every byte a character, so the second reading cannot fail.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8.decode(b);
    return utf8.hasError() ? QString::fromLatin1(b) : t;
}

struct PedidoValidador {
    QString sessao, componente, metodo;
    QHash<QString, QString> parametros; // names in lower case
    // A parameter that is absent and one that is blank both come back empty, so callers need a
    // single test; a number read from it is then 0.
    QString valor(const char *nome) const { return parametros.value(QString::fromLatin1(nome).toLower()).trimmed(); }
};

// Picks the fields out by pattern instead of parsing the XML. Whatever does not match stays empty,
// and atende turns the gaps into refusals, so a malformed request needs no error path here.
PedidoValidador validadorLe(const QString &texto)
{
    PedidoValidador p;
    static const QRegularExpression sessao(QStringLiteral("<Identificador>\\s*<Valor>\\s*([^<]*?)\\s*</Valor>"));
    static const QRegularExpression componente(QStringLiteral("<Componente\\s+Nome=\"([^\"]*)\""));
    static const QRegularExpression metodo(QStringLiteral("<Metodo\\s+Nome=\"([^\"]*)\""));
    // The second branch accepts an empty <Valor/>, whose capture is then empty.
    static const QRegularExpression parametro(
        QStringLiteral("<Parametro>\\s*<Nome>([^<]*)</Nome>\\s*(?:<Valor>([^<]*)</Valor>|<Valor\\s*/>)"));
    p.sessao = sessao.match(texto).captured(1);
    p.componente = validadorDecodifica(componente.match(texto).captured(1));
    p.metodo = validadorDecodifica(metodo.match(texto).captured(1));
    for (auto it = parametro.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        // When a name occurs twice, the later value replaces the earlier one.
        p.parametros.insert(validadorDecodifica(m.captured(1)).trimmed().toLower(), validadorDecodifica(m.captured(2)));
    }
    return p;
}

// The body goes in as markup, so callers must escape the values they put into it; the session is
// escaped here. Both are filled in by one arg call, so a "%1" inside the body is not taken for a
// placeholder.
QString validadorResposta(const QString &sessao, const QString &corpo)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Integrador><Identificador><Valor>%1</Valor>"
                          "</Identificador><IntegradorResposta><Codigo>AP</Codigo><Valor>Arquivo processado</Valor>"
                          "</IntegradorResposta><Resposta>%2</Resposta></Integrador>")
        .arg(validadorEscapa(sessao), corpo);
}

// Unlike the body of validadorResposta, the text is escaped here, since messages may quote parts
// of the request such as the component's name.
QString validadorErro(const QString &sessao, const QString &texto)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Integrador><Identificador><Valor>%1</Valor>"
                          "</Identificador><IntegradorResposta><Codigo>ER</Codigo><Valor>Erro</Valor>"
                          "</IntegradorResposta><Erro>%2</Erro></Integrador>")
        .arg(validadorEscapa(sessao), validadorEscapa(texto));
}

// "150.00", or "10,5" as the validator's test key sends it; -1 when it reads as no amount.
qint64 validadorCentavos(const QString &texto)
{
    bool ok = false;
    // "10,5" becomes 10.5 and then 1050. Rounding matters, because 19.99 * 100 falls just below
    // 1999 in a double and truncation would lose a cent. "1.234,56" ends up with two points, does
    // not convert and gives -1.
    const double v = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? qint64(std::llround(v * 100)) : -1;
}

QString validadorReais(qint64 centavos)
{
    // The cents are padded to two digits, so 1005 gives "10.05". Expects an amount that is not
    // negative.
    return QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

IntegradorValidadorEmulator::Pastas IntegradorValidadorEmulator::PastasPadrao()
{
    return {PlatformRoots::mapWindowsPath(QStringLiteral("C:\\Integrador\\Input\\")),
            PlatformRoots::mapWindowsPath(QStringLiteral("C:\\Integrador\\Output\\")),
            PlatformRoots::mapWindowsPath(QStringLiteral("C:\\Integrador\\Validador\\"))};
}

// The key is trimmed because valor trims the one in the request before they are compared. Left
// empty, it lets any key through that is not blank.
IntegradorValidadorEmulator::IntegradorValidadorEmulator(const Pastas &pastas, Pagamento pagamento,
                                                         const QString &chave)
    : m_pastas(pastas), m_pagamento(pagamento), m_chave(chave.trimmed()), m_validador(pastas.livro)
{
    QDir().mkpath(pastas.entrada);
    QDir().mkpath(pastas.saida);
}

bool IntegradorValidadorEmulator::OrdenaFalha(const QString &livro, const QString &metodo, const QString &modo,
                                              int vezes)
{
    // The mode must match exactly, in lower case, since Responde compares it the same way later.
    if (modo != QLatin1String("erro") && modo != QLatin1String("silencio") && modo != QLatin1String("perde"))
        return false;
    // Static and without need of an instance, so a fault can be ordered before the ledger folder
    // exists.
    QDir().mkpath(livro);
    QFile f(QDir(livro).filePath(kFalhasIntegrador));
    if (!f.open(QIODevice::Append))
        return false;
    // Appended, so earlier orders stay ahead in the queue. Two refusals of EnviarPagamento are
    // stored as "enviarpagamento|erro|2"; the lower case is what falhaDevida looks for.
    f.write(QStringLiteral("%1|%2|%3\n").arg(metodo.trimmed().toLower(), modo).arg(vezes).toUtf8());
    return f.flush();
}

// Finds the first line that fits the method and still has a count, lowers the count by one and
// rewrites the file. With "*|perde|2" the call answers "perde" and leaves "*|perde|1". File order
// decides, so a "*" line placed first wins over a later one naming the method.
QString IntegradorValidadorEmulator::falhaDevida(const QString &metodo)
{
    QFile f(QDir(m_pastas.livro).filePath(kFalhasIntegrador));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    f.close();
    QString modo;
    for (int i = 0; i < linhas.size(); ++i) {
        const QStringList c = linhas.at(i).split(QLatin1Char('|'));
        // Used-up orders stay in the file with a count of 0 and are passed over here, as are lines
        // without three fields.
        if (c.size() != 3 || c.at(2).toInt() <= 0)
            continue;
        if (c.at(0) != QLatin1String("*") && c.at(0) != metodo.toLower())
            continue;
        modo = c.at(1);
        linhas[i] = QStringLiteral("%1|%2|%3").arg(c.at(0), c.at(1)).arg(c.at(2).toInt() - 1);
        break;
    }
    // Nothing was due, so the file is left untouched.
    if (modo.isEmpty())
        return {};
    // QSaveFile swaps the new content in at commit, so a reader meets either the old list or the
    // new one.
    QSaveFile s(f.fileName());
    if (s.open(QIODevice::WriteOnly)) {
        s.write((linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        s.commit();
    }
    return modo;
}

QString IntegradorValidadorEmulator::Responde(const QString &texto)
{
    // Looking up the fault also uses it up, so this must run once per request.
    const QString falha = falhaDevida(validadorLe(texto).metodo);
    // Leaves before atende, so the books do not change; with "perde" atende has already run and a
    // payment it registered stays there.
    if (falha == QLatin1String("silencio"))
        return {};
    const QString resposta = atende(texto, falha == QLatin1String("erro"));
    // A broken link: the request was carried out, its answer never reaches the station.
    return falha == QLatin1String("perde") ? QString() : resposta;
}

QString IntegradorValidadorEmulator::atende(const QString &texto, bool recusa)
{
    const PedidoValidador p = validadorLe(texto);
    // An ordered refusal comes before every check and before any access to the books, but still
    // carries the request's session.
    if (recusa)
        return validadorErro(p.sessao, QStringLiteral("Validador indisponível"));
    // Text that is not a number converts to 0 and is refused along with zero and negative
    // sessions.
    if (p.sessao.isEmpty() || p.sessao.toLongLong() <= 0)
        return validadorErro(p.sessao, QStringLiteral("Identificador da sessão inválido"));
    if (p.componente != QLatin1String("VFP-e"))
        return validadorErro(p.sessao, QStringLiteral("Componente não suportado: ") + p.componente);
    const QString chave = p.valor("chaveAcessoValidador");
    // A key is required even when none was configured; in that case its value does not matter.
    if (chave.isEmpty() || (!m_chave.isEmpty() && chave != m_chave))
        return validadorErro(p.sessao, QStringLiteral("Chave de acesso do validador inválida"));
    const QString cnpj = p.valor("Cnpj");
    const int idFila = p.valor("idFila").toInt();

    // Method names are compared with their case here, whereas ordered faults ignore it.
    if (p.metodo == QLatin1String("EnviarPagamento")) {
        const QString serial = p.valor("SerialPos");
        const qint64 centavos = validadorCentavos(p.valor("ValorTotalVenda"));
        if (cnpj.isEmpty())
            return validadorErro(p.sessao, QStringLiteral("CNPJ não informado"));
        if (serial.isEmpty())
            return validadorErro(p.sessao, QStringLiteral("POS não informado"));
        // Also catches the -1 of an amount that could not be read.
        if (centavos <= 0)
            return validadorErro(p.sessao, QStringLiteral("Valor do pagamento inválido"));
        const int id = m_validador.EnviarPagamento(serial, centavos);
        if (id == 0)
            return validadorErro(p.sessao, QStringLiteral("Pagamento não registrado"));
        // Done before the answer is built, though the answer reports the payment as sent to the
        // POS in both modes.
        if (m_pagamento == Pagamento::Automatico)
            m_validador.PagaNoTerminal(id);
        return validadorResposta(p.sessao,
                                 QStringLiteral("<IdPagamento>%1</IdPagamento><Mensagem>Pagamento registrado"
                                                "</Mensagem><StatusPagamento>Enviado ao POS %2</StatusPagamento>")
                                     .arg(id)
                                     .arg(validadorEscapa(serial)));
    }
    if (p.metodo == QLatin1String("VerificarStatusValidador")) {
        if (cnpj.isEmpty())
            return validadorErro(p.sessao, QStringLiteral("CNPJ não informado"));
        // The id comes from idFila, which is 0 when the parameter is missing or not a number.
        const std::optional<ValidadorPosEmulator::Pagamento> pg = m_validador.Status(idFila);
        if (!pg)
            return validadorErro(p.sessao, QStringLiteral("Pagamento %1 não encontrado").arg(idFila));
        // A payment not paid, or given back on the terminal, has no payment code.
        if (pg->pago <= 0 || pg->estornado)
            return validadorResposta(
                p.sessao,
                QStringLiteral("<IdFila>%1</IdFila><StatusPagamento>%2</StatusPagamento>")
                    .arg(pg->id)
                    .arg(pg->estornado ? QStringLiteral("Estornado") : QStringLiteral("Aguardando pagamento")));
        // Reached with a paid amount above zero and no reversal, which is what validadorReais
        // relies on. The card data are fixed; the id, the payment code and the amount come from
        // the books, so payment 7 has authorization A7.
        return validadorResposta(
            p.sessao, QStringLiteral("<CodigoAutorizacao>A%1</CodigoAutorizacao><Bin>411111</Bin><DonoCartao>CLIENTE"
                                     "</DonoCartao><DataExpiracao>12/30</DataExpiracao><InstituicaoFinanceira>"
                                     "CREDENCIADORA EMULADA</InstituicaoFinanceira><Parcelas>1</Parcelas>"
                                     "<CodigoPagamento>%2</CodigoPagamento><ValorPagamento>%3</ValorPagamento>"
                                     "<IdFila>%4</IdFila><Tipo>VISA</Tipo><UltimosQuatroDigitos>1111"
                                     "</UltimosQuatroDigitos>")
                          .arg(pg->id)
                          .arg(validadorEscapa(pg->nsu), validadorReais(pg->pago))
                          .arg(pg->id));
    }
    if (p.metodo == QLatin1String("RespostaFiscal")) {
        const std::optional<ValidadorPosEmulator::Pagamento> pg = m_validador.Status(idFila);
        if (!pg)
            return validadorErro(p.sessao, QStringLiteral("Pagamento %1 não encontrado").arg(idFila));
        const QString nsu = p.valor("Nsu");
        // The Nsu is compared when the request brings one and the payment is paid. Without it, or
        // for an unpaid payment, the decision is left to the ledger's RespostaFiscal, whose error
        // text becomes the refusal.
        if (!nsu.isEmpty() && pg->pago > 0 && nsu != pg->nsu)
            return validadorErro(p.sessao, QStringLiteral("NSU %1 não é do pagamento %2").arg(nsu).arg(idFila));
        const RespostaServico r = m_validador.RespostaFiscal(idFila, p.valor("NumeroDocumento"));
        if (!r.ok)
            return validadorErro(p.sessao, r.erro);
        return validadorResposta(p.sessao, QStringLiteral("<retorno>RF%1</retorno>").arg(idFila));
    }
    if (p.metodo == QLatin1String("EnviarStatusPagamento")) {
        // The payment has to exist, but the status sent along is not read and this branch records
        // nothing.
        if (!m_validador.Status(idFila))
            return validadorErro(p.sessao, QStringLiteral("Pagamento %1 não encontrado").arg(idFila));
        return validadorResposta(p.sessao,
                                 QStringLiteral("<retorno>Status do pagamento %1 recebido</retorno>").arg(idFila));
    }
    return validadorErro(p.sessao, QStringLiteral("Método não suportado: ") + p.metodo);
}

// Takes requests in file name order. The count includes those left unanswered on purpose, so it
// can exceed the number of answer files.
int IntegradorValidadorEmulator::Atende()
{
    const QDir entrada(m_pastas.entrada);
    int tomados = 0;
    for (const QString &nome : entrada.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        QFile f(entrada.filePath(nome));
        // A file that cannot be opened yet stays in place for the next pass.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString pedido = validadorTexto(f.readAll());
        f.close();
        // The integrator consumes what it takes.
        if (!QFile::remove(f.fileName()))
            continue;
        // Counted and carried out after the removal has succeeded: a request still in the folder
        // would be met again on the next pass and could register its payment twice.
        ++tomados;
        const QString resposta = Responde(pedido);
        if (resposta.isEmpty())
            continue;
        const QString sessao = validadorLe(pedido).sessao;
        // The first answer of an instance, for session 4711, is 4711-1.xml. The number rises with
        // answers and not with silent requests, and starts again with a new instance.
        const QString final = QDir(m_pastas.saida).filePath(QStringLiteral("%1-%2.xml").arg(sessao).arg(++m_respostas));
        // Never seen half written: the station reads every .xml of the folder.
        QSaveFile s(final);
        if (s.open(QIODevice::WriteOnly)) {
            s.write(resposta.toUtf8());
            s.commit();
        }
    }
    return tomados;
}
